/*
 * Scene components that tie ad areas and ad buttons to the AD facade and the channel SDK. AdHutui
 * and AdLoadMsg pass their layout fields to AD, and AD in turn finds the AdHutui marker to open it
 * or hide its placeholder. Placeholder images stand in for native ads and appear only in the
 * editor. The button types check the channel's settings and remove or hide themselves where it
 * lacks the feature.
 */
#include "game/publisher/AdMarkers.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/publisher/AD.h"
#include "game/publisher/ChannelSdk.h"
#include "game/publisher/GameConfigs.h"

namespace Quilm {
namespace {
void ShowPlaceholder(const Engine::Handle<Engine::Image>& img, bool on) {
  if (img) img->gameObject()->SetActive(on);
}
Engine::Button* ButtonOn(Engine::Behaviour* b) { return b->GetComponent<Engine::Button>(); }
}  // namespace

// ---------------------------------------------------------------------------

void AdHutui::Awake() {
  // If Open has already run, the placeholder stays as Open left it.
  if (!b_haveCalcShowParams) HidePlaceholder();
}

void AdHutui::HidePlaceholder() { ShowPlaceholder(img, false); }

void AdHutui::Open() {
  HidePlaceholder();
  // Worked out on the first Open and reused afterwards.
  if (!b_haveCalcShowParams) {
    showWinSize = m_screenSize;
    showAdArea = m_adArea;
    float w = static_cast<float>(Engine::Application::screenWidth);
    float h = static_cast<float>(Engine::Application::screenHeight);
    float a = w > 0 ? h / w : 0;
    float reference = m_screenSize.x > 0 ? m_screenSize.y / m_screenSize.x : 0;
    Engine::Log::Info(Engine::Cat("AdHutui screen ", h, " x ", w, ", ratio ", a, ", reference ratio ", reference));
    // Taller than the reference: the window keeps the reference width and gains height. A 1000 x
    // 2000 reference on a screen of ratio 2.2 gives a height of 2200, and the area's y moves by
    // 200 times m_MatchHeight, so 0 leaves it in place and 1 moves it by the full gain.
    if (a > reference) {
      showWinSize.y = a * m_screenSize.x;
      showAdArea.y += (showWinSize.y - m_screenSize.y) * m_MatchHeight;
    } else if (a > 0) {
      // Wider: with the same reference and ratio 1.6 the window becomes 1250 wide, and x moves by
      // 250 times m_MatchWidth. A screen width of 0 gives ratio 0 and skips this division.
      showWinSize.x = m_screenSize.y / a;
      showAdArea.x += (showWinSize.x - m_screenSize.x) * m_MatchWidth;
    }
    b_haveCalcShowParams = true;
  }
  AD::OpenHutui(showAdArea.x, showAdArea.y, showAdArea.width, showAdArea.height, showWinSize.x, showWinSize.y);
  ShowPlaceholder(img, Engine::Application::isEditor);
}

// ---------------------------------------------------------------------------

void AdLoadMsg::ShowAd() {
  AD::OpenLoadMsg(m_Rate, true);
  ShowPlaceholder(img, Engine::Application::isEditor);
}

void AdLoadMsg::CloseAd() {
  AD::CloseLoadMsg();
  ShowPlaceholder(img, false);
}

void AdLoadMsg::OnEnable() {
  if (inited) return;
  inited = true;
  ShowPlaceholder(img, false);
}

void AdLoadMsg::OnDisable() {
  // Closes the block when its dialog goes away, but sends no close when none is open.
  if (AD::isLoadMsgOpened) CloseAd();
}

void AdLoadMsgCanvas::Awake() { ShowPlaceholder(img, false); }

// ---------------------------------------------------------------------------

float AdBannerCanvas::BannerHeight(DPS dps) {
  switch (dps) {
    case DPS::DP_80: return 214;
    case DPS::DP_50: return 140;
    case DPS::DP_100: break;
  }
  // Serves DP_100 and any value outside the cases.
  return 280;
}

void AdBannerCanvas::Refresh() {
  bool editor = Engine::Application::isEditor;
  ShowPlaceholder(img, editor);
  if (!editor || !img) return;
  if (auto* scaler = GetComponent<Engine::CanvasScaler>()) {
    scaler->referenceResolution = {750, 1334};
    scaler->matchWidthOrHeight = 0;
  }
  float W = static_cast<float>(Engine::Application::screenWidth);
  float H = static_cast<float>(Engine::Application::screenHeight);
  float height = BannerHeight(dps);
  // The canvas is fixed at 750 units wide, so on a screen wider than 750:1334 the height is scaled
  // down. At 1536 x 2048 the factor is about 0.75, and 140 becomes about 105.
  if (750.0f * H / 1334.0f < W && W > 0) height *= (750.0f / 1334.0f) * H / W;
  if (auto* rt = img->GetComponent<Engine::RectTransform>()) rt->sizeDelta = {750, height};
}

// ---------------------------------------------------------------------------

void BtnMoreGame::Awake() {
  // The editor keeps the button whatever the channel says, so it can be seen and laid out there.
  if (!Engine::Application::isEditor && !PayManager::IsMoreGameBtn()) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  if (auto* b = ButtonOn(this)) b->onClick.Subscribe(this, &BtnMoreGame::OnClick);
}
void BtnMoreGame::OnClick() { PayManager::OpenMoreGame(); }

void BtnOppoHutui::Awake() {
  if (!Engine::Application::isEditor && !GameConfigs::channelConfig().oppoHutui) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  if (auto* b = ButtonOn(this)) b->onClick.Subscribe(this, &BtnOppoHutui::OnClick);
}
void BtnOppoHutui::OnClick() { AndroidBridge::CallActivityFun("OpenOppoHutui"); }

void BtnYingXiao::OnEnable() {
  // A positive channel value replaces the registered tap count; otherwise that count stays and the
  // graphics are switched off.
  int taps = GameConfigs::channelConfig().yx_tap;
  if (taps > 0) RequiredTapCount = taps;
  // Hidden by its graphics, so nothing can tap it while the channel has no module.
  for (auto& c : gameObject()->components())
    if (auto* g = dynamic_cast<Engine::Graphic*>(c.get())) g->SetEnabled(taps > 0);
}

void BtnYingXiao::OnPointerClick(Engine::PointerEventData&) { Tap(); }

void BtnYingXiao::Tap() {
  float now = Engine::Time::unscaledTime();
  // The gap is measured from the previous tap, not from the first. With ResetTime 1, a tap 0.8 s
  // after the last one adds to the count, while one 1.2 s after it starts again at 1. Unscaled
  // time keeps this working while the game's time scale is 0.
  if (now - lastTapTime > ResetTime) tapCount = 1;
  else ++tapCount;
  lastTapTime = now;
  Engine::Log::Info(Engine::Cat("点击", tapCount, "次"));
  if (tapCount < RequiredTapCount) return;
  Engine::Log::Info(Engine::Cat("连续点击", tapCount, "次，需要打开营销模块"));
  // Cleared before the call, so the next opening needs a full run of taps again.
  tapCount = 0;
  Engine::Log::Info(Engine::Cat("连续点击", RequiredTapCount, "次，Android调用营销模块"));
  AndroidBridge::CallActivityFun("screenDebugDialog");
}

// ---------------------------------------------------------------------------

void RegisterAdMarkerTypes() {
  using Engine::Registry;
  // The registry knows types, fields and methods by these strings, not by their C++ names, so
  // renaming a member must leave its string as it is.
  Registry::Register<AdHutui>("Quilm.AdHutui")
      .Field("img", &AdHutui::img)
      .Field("m_screenSize", &AdHutui::m_screenSize)
      .Field("m_adArea", &AdHutui::m_adArea)
      .Field("m_MatchWidth", &AdHutui::m_MatchWidth)
      .Field("m_MatchHeight", &AdHutui::m_MatchHeight);
  Registry::Register<AdLoadMsg>("Quilm.AdLoadMsg")
      .Field("m_Rate", &AdLoadMsg::m_Rate)
      .Field("img", &AdLoadMsg::img)
      .Method("ShowAd", &AdLoadMsg::ShowAd)
      .Method("CloseAd", &AdLoadMsg::CloseAd);
  Registry::Register<AdLoadMsgCanvas>("Quilm.AdLoadMsgCanvas").Field("img", &AdLoadMsgCanvas::img);
  Registry::Register<AdBannerCanvas>("Quilm.AdBannerCanvas")
      .Field("dps", &AdBannerCanvas::dps)
      .Field("img", &AdBannerCanvas::img);
  Registry::Register<BtnMoreGame>("Quilm.BtnMoreGame").Method("OnClick", &BtnMoreGame::OnClick);
  Registry::Register<BtnOppoHutui>("Quilm.BtnOppoHutui").Method("OnClick", &BtnOppoHutui::OnClick);
  Registry::Register<BtnYingXiao>("Quilm.BtnYingXiao")
      .Field("RequiredTapCount", &BtnYingXiao::RequiredTapCount)
      .Field("ResetTime", &BtnYingXiao::ResetTime);
}

}  // namespace Quilm
