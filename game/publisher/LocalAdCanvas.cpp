/*
 * Draws simulated ads on a canvas of its own: a rewarded video with a countdown, a full-screen
 * plaque, a banner and named native blocks. ShowVideo and ShowPlaque store the caller's answer in
 * their panel, and a panel counts as running while it holds one. Update counts time down and ends
 * failing ads, the close buttons end the others, and both ways lead through Finish, which hides
 * the panel and posts the result. Banner and native blocks carry no answer; they are built on
 * first use, then shown and hidden.
 */
#include "game/publisher/LocalAdCanvas.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/publisher/AD.h"
#include "game/publisher/LocalChannel.h"

namespace Quilm {
namespace {

Engine::GameObject* MakeRect(const char* name, Engine::GameObject* parent, Engine::Vector2 anchorMin,
                             Engine::Vector2 anchorMax, Engine::Vector2 size, Engine::Vector2 position,
                             Engine::Vector2 pivot = {0.5f, 0.5f}) {
  auto* go = Engine::GameObject::Create(name, parent->transform());
  auto* rt = go->AddComponent<Engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  rt->pivot = pivot;
  return go;
}

Engine::Text* MakeText(Engine::GameObject* go, const std::string& text, int size) {
  auto* t = go->AddComponent<Engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = Engine::TextAnchor::MiddleCenter;
  t->color = Engine::Color{1, 1, 1, 1};
  // Text takes no raycasts, so a tap on the X label reaches the close button's image beneath it.
  t->raycastTarget = false;
  return t;
}

const char* kVideoTitle = "广告 · AD (rewarded video)";
const char* kPlaqueTitle = "插屏广告 · AD";
const char* kFailText = "广告加载失败 · The ad failed to load";
const char* kDoneText = "奖励已获得，请关闭 · Reward earned, close the ad";
const char* kPlaqueText = "点右上角关闭 · Close it at the top right";

}  // namespace

LocalAdCanvas& LocalAdCanvas::Get() {
  if (!instance_) {
    Engine::GameObject* go = Engine::GameObject::Create("LocalChannelAds");
    go->AddComponent<Engine::RectTransform>();
    go->AddComponent<Engine::CanvasScaler>();  // the game's 1080 x 1920 reference, width matched
    go->AddComponent<Engine::Canvas>()->sortingOrder = kSortingOrder;
    // The canvas has to outlive scene changes, since instance_ keeps pointing to it and a running
    // ad still owes its answer.
    Engine::Runtime::DontDestroyOnLoad(go);
    instance_ = go->AddComponent<LocalAdCanvas>();
    instance_->Build();
  }
  return *instance_;
}

LocalAdCanvas::Panel LocalAdCanvas::MakePanel(const char* objectName, Engine::Color background) {
  Panel p;
  Engine::GameObject* root = MakeRect(objectName, gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root->AddComponent<Engine::Image>()->color = background;  // blocks every tap under the ad
  p.root = root;
  // Anchored to the top centre with a centred pivot: at height 140 and offset -360 the title spans
  // 290 to 430 units below the top edge.
  p.title = MakeText(MakeRect("Title", root, {0.5f, 1}, {0.5f, 1}, {1000, 140}, {0, -360}), "", 64);
  p.status = MakeText(MakeRect("Status", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 300}, {0, 0}), "", 56);
  // Anchor and pivot are both the top right corner, so the button's own corner sits 40 units in
  // from each edge.
  Engine::GameObject* close = MakeRect("Close", root, {1, 1}, {1, 1}, {170, 170}, {-40, -40}, {1, 1});
  auto* closeImage = close->AddComponent<Engine::Image>();
  closeImage->sprite = Engine::Sprite::Load("builtin:RoundedRect");
  closeImage->color = Engine::Color{0.85f, 0.85f, 0.85f, 1};
  close->AddComponent<Engine::Button>();
  Engine::Text* x = MakeText(MakeRect("Label", close, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 96);
  x->color = Engine::Color{0.1f, 0.1f, 0.1f, 1};
  p.close = close;
  root->SetActive(false);
  return p;
}

void LocalAdCanvas::Build() {
  video_ = MakePanel("Video", Engine::Color{0.06f, 0.06f, 0.12f, 0.97f});
  video_.title->text = kVideoTitle;
  video_.close->GetComponent<Engine::Button>()->onClick.Subscribe([this] { CloseVideo(); });
  plaque_ = MakePanel("Plaque", Engine::Color{0.12f, 0.06f, 0.06f, 0.95f});
  plaque_.title->text = kPlaqueTitle;
  plaque_.close->GetComponent<Engine::Button>()->onClick.Subscribe([this] { ClosePlaque(); });
}

// Ends a running ad exactly once. The answer is moved out and the member cleared, so a later tap
// or Update finds nothing to finish. The callback goes through Post instead of being called here,
// which keeps the rule in ChannelSdk.h that answers come from a later frame.
void LocalAdCanvas::Finish(Panel& panel, ADResult result, const ADParam& param) {
  if (panel.root) panel.root->SetActive(false);
  Answer answer = std::move(panel.answer);
  panel.answer = nullptr;
  LocalChannel::Get().WriteAnalytics("ad_result", panel.name, std::string("{\"result\":\"") + ToString(result) + "\"}");
  if (answer) LocalChannel::Get().Post([answer, result, param] { answer(result, param); });
}

void LocalAdCanvas::ShowVideo(const std::string& name, float seconds, int ecpm, bool failing, Answer answer) {
  // This must run before the fields below are overwritten: Finish still needs the older ad's name
  // for the analytics line and its answer for the Failed result.
  if (video_.answer) Finish(video_, ADResult::Failed, {});  // a real SDK drops the older one too
  video_.name = name;
  video_.answer = std::move(answer);
  video_.failing = failing;
  video_.failIn = kFailAfterSeconds;
  videoLeft_ = failing ? 0 : std::max(seconds, 0.0f);
  videoEcpm_ = ecpm;
  // The shown count is never negative, so -1 forces Update to write the text even when a new video
  // starts at the number the last one ended on.
  shownSeconds_ = -1;
  video_.status->text = failing ? kFailText : "";
  video_.root->SetActive(true);
  Update();  // the countdown shows from the first frame
}

void LocalAdCanvas::ShowPlaque(const std::string& name, bool failing, Answer answer) {
  if (plaque_.answer) Finish(plaque_, ADResult::Failed, {});
  plaque_.name = name;
  plaque_.answer = std::move(answer);
  plaque_.failing = failing;
  plaque_.failIn = kFailAfterSeconds;
  plaque_.status->text = failing ? kFailText : kPlaqueText;
  plaque_.root->SetActive(true);
}

void LocalAdCanvas::CloseVideo() {
  if (!video_.answer) return;
  // The reward depends on the countdown alone. Closing a 5 s video after 3 s leaves videoLeft_ at
  // 2 and answers Failed with ecpm 0; closing it at 0 answers Success with the ecpm given to
  // ShowVideo. A finished video stays open until it is closed.
  bool ranToEnd = !video_.failing && videoLeft_ <= 0;
  if (!ranToEnd && !video_.failing)
    Engine::Log::Info(
        Engine::Cat("[local channel] video ", video_.name, " closed ", videoLeft_, " s early: no reward"));
  Finish(video_, ranToEnd ? ADResult::Success : ADResult::Failed, ADParam{ranToEnd ? videoEcpm_ : 0});
}

void LocalAdCanvas::ClosePlaque() {
  if (!plaque_.answer) return;
  Finish(plaque_, plaque_.failing ? ADResult::Failed : ADResult::Success, {});
}

void LocalAdCanvas::Update() {
  float dt = Engine::Time::unscaledDeltaTime();  // ads run in real time, paused game or not
  if (video_.answer) {
    if (video_.failing) {
      if ((video_.failIn -= dt) <= 0) Finish(video_, ADResult::Failed, {});
    } else {
      if (videoLeft_ > 0) videoLeft_ = std::max(0.0f, videoLeft_ - dt);
      // Rounding up keeps "1" on screen for the whole last second: 4.2 s left shows 5, 0.3 shows
      // 1, and only 0 switches to the reward text.
      int whole = static_cast<int>(std::ceil(videoLeft_));
      if (whole != shownSeconds_) {  // the text changes once a second, not every frame
        shownSeconds_ = whole;
        video_.status->text =
            whole > 0 ? Engine::Cat("奖励倒计时 ", whole, " 秒 · Reward in ", whole, " s") : kDoneText;
      }
    }
  }
  // The tests run left to right, so failIn shrinks only while a failing plaque is running; a
  // working plaque waits for its close button.
  if (plaque_.answer && plaque_.failing && (plaque_.failIn -= dt) <= 0) Finish(plaque_, ADResult::Failed, {});
}

void LocalAdCanvas::ShowBanner(float heightCanvasUnits) {
  if (!banner_) {
    Engine::GameObject* b = MakeRect("Banner", gameObject(), {0, 0}, {1, 0}, {0, heightCanvasUnits}, {0, 0}, {0.5f, 0});
    auto* img = b->AddComponent<Engine::Image>();
    img->color = Engine::Color{0.15f, 0.45f, 0.85f, 0.92f};
    img->raycastTarget = false;  // a simulated banner never swallows the game's taps
    MakeText(MakeRect("Label", b, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "横幅广告 · banner ad", 48);
    b->transform()->SetSiblingIndex(0);  // under the full-screen panels
    banner_ = b;
  }
  // Set on every call, since a banner that already exists may be asked for a new height. Width 0
  // means no addition to the anchors, which span the full canvas.
  banner_->GetComponent<Engine::RectTransform>()->sizeDelta = {0, heightCanvasUnits};
  banner_->SetActive(true);
}

void LocalAdCanvas::HideBanner() {
  if (banner_) banner_->SetActive(false);
}

// Takes a rectangle in screen pixels measured from the top left. Each name owns one block, which
// is moved and resized when shown again.
void LocalAdCanvas::ShowNative(const std::string& name, float x, float y, float width, float height) {
  auto& slot = natives_[name];
  if (!slot) {
    Engine::GameObject* n = MakeRect("Native", gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    auto* img = n->AddComponent<Engine::Image>();
    img->color = Engine::Color{0.2f, 0.65f, 0.35f, 0.45f};  // the dialog under it stays readable
    img->raycastTarget = false;
    MakeText(MakeRect("Label", n, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "原生广告 · " + name, 40);
    n->transform()->SetSiblingIndex(0);
    slot = n;
  }
  // The canvas works in scaled units from the bottom left. On a 2400 pixel high screen at scale 2,
  // x 100, y 300, width 400 and height 200 become a 200 by 100 block at (50, 950), because (2400 -
  // 300 - 200) / 2 is 950.
  float scale = GetComponent<Engine::Canvas>()->ScaleFactor();
  if (scale <= 0) scale = 1;
  float screenH = static_cast<float>(Engine::Application::screenHeight);
  auto* rt = slot->GetComponent<Engine::RectTransform>();
  rt->sizeDelta = {width / scale, height / scale};
  rt->anchoredPosition = {x / scale, (screenH - y - height) / scale};  // from the top left to y up
  slot->SetActive(true);
}

void LocalAdCanvas::HideNative(const std::string& name) {
  // A lookup with find leaves no empty entry behind for a name that was never shown.
  auto it = natives_.find(name);
  if (it != natives_.end() && it->second) it->second->SetActive(false);
}

bool LocalAdCanvas::videoShowing() const { return video_.root && video_.root->activeSelf(); }
bool LocalAdCanvas::plaqueShowing() const { return plaque_.root && plaque_.root->activeSelf(); }
bool LocalAdCanvas::bannerShowing() const { return banner_ && banner_->activeSelf(); }
bool LocalAdCanvas::nativeShowing(const std::string& name) const {
  auto it = natives_.find(name);
  return it != natives_.end() && it->second && it->second->activeSelf();
}
Engine::GameObject* LocalAdCanvas::videoCloseButton() const { return video_.close.get(); }
Engine::GameObject* LocalAdCanvas::plaqueCloseButton() const { return plaque_.close.get(); }
// Gives the status line as it stands: the failure text for a failing video, and the last text
// written once the panel is hidden. It needs the panels from Build, which Get runs.
const std::string& LocalAdCanvas::countdownText() const { return video_.status->text; }

}  // namespace Quilm
