/*
 * Carries ad requests to ADManager and brings the answer back as one of the played, failed or
 * not-ready callbacks, followed by the completed one. A video's answer is only stored in static
 * fields; an ADTasks routine polls them once a frame and dispatches from there, so OpenVideo has
 * returned before its callbacks run, unless it refuses the request. Interstitials keep no such
 * state and dispatch straight from the SDK's answer, or at once when no ad is to be shown. The
 * hutui functions work with the AdHutui marker in the scene, which supplies the area's position
 * and size.
 */
#include "game/publisher/AD.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "game/contracts/GameData.h"
#include "game/publisher/AdMarkers.h"
#include "game/publisher/GameTJ.h"
#include "game/util/SingletonComponent.h"

namespace Quilm {

const char* ToString(ADResult result) {
  switch (result) {
    case ADResult::NotReady: return "NotReady";
    case ADResult::Success: return "Success";
    case ADResult::Failed: return "Failed";
  }
  return "?";
}

// Compares the text and not the pointers, so the name may come from any buffer, but it must not be
// null.
bool AdNames::IsPlaque(const char* name) {
  for (const char* p : {Plaque_Exit, Plaque_LevelFail, Plaque_LevelWin, Plaque_NewPlane, Plaque_UnlockProgress,
                        Plaque_EnterShopView, Plaque_EnterChestBoxView})
    if (std::strcmp(p, name) == 0) return true;
  return false;
}

// The waiting task of a video: an application-wide object whose routine looks at the
// pending result once a frame.
class ADTasks : public SingletonComponent<ADTasks> {
 public:
  static constexpr const char* kTypeName = "Quilm.ADTasks";
  // The name and callbacks are taken by value because the routine outlives the OpenVideo call that
  // starts it; the references handed to DispatchVideo point into the routine's own copies.
  Engine::Routine WaitVideo(std::string adName, AD::Callback onPlayed, AD::Callback onFailed, AD::Callback onNotReady,
                            AD::Callback onCompleted) {
    // Waits before the first look, so even a result recorded inside OpenVideo is delivered on a
    // later frame.
    do {
      co_await Engine::NextFrame();
    } while (!AD::isVideoAdCompleted);
    AD::DispatchVideo(adName, onPlayed, onFailed, onNotReady, onCompleted);
  }
};

namespace {
constexpr const char* kP = "=========> ";
constexpr const char* kNoAdKey = "haveNoAD";

// Calling an empty std::function throws, and every callback is optional.
void Call(const AD::Callback& cb) {
  if (cb) cb();
}
// Null handlers are ignored. With multi false, a handler already in the list moves to its end;
// with multi true it is added again and gets one call per entry.
void AddHandler(std::vector<AD::VideoHandler>& list, AD::VideoHandler handler, bool multi) {
  if (!handler) return;
  if (!multi) list.erase(std::remove(list.begin(), list.end(), handler), list.end());
  list.push_back(handler);
}
// Takes out the first match only, so a handler added twice with multi needs two removals.
void RemoveHandler(std::vector<AD::VideoHandler>& list, AD::VideoHandler handler) {
  auto it = std::find(list.begin(), list.end(), handler);
  if (it != list.end()) list.erase(it);
}
}  // namespace

// ---------------------------------------------------------------------------
// Rewarded videos

void AD::OpenVideo(const std::string& adName, Callback onPlayed, Callback onFailed, Callback onNotReady,
                   Callback onCompleted) {
  if (videoPending_) {
    // Both waiting callers would act on the one result (a double tap paying twice).
    Engine::Log::Warning(Engine::Cat(kP, "AD Video [", adName, "] refused: another video is still playing"));
    // The refused caller still gets its completed callback, so a screen waiting for the end is not
    // left hanging. The fields of the pending video stay untouched.
    Call(onNotReady);
    Call(onCompleted);
    return;
  }
  // Cleared here so that a video that fails does not leave the previous video's figure behind.
  ecpm = 0;
  GameTJ::VideoAD_Play(adName);
  // Result, parameter and flag are reset before OpenAd, since an answer may arrive inside that
  // call and a later reset would wipe it out.
  isVideoAdCompleted = false;
  videoAdResult = ADResult::NotReady;
  videoAdParam = ADParam{};
  videoPending_ = true;
  unsigned request = ++videoRequest_;
  ADTasks::inst()->StartCoroutine(ADTasks::inst()->WaitVideo(adName, std::move(onPlayed), std::move(onFailed),
                                                             std::move(onNotReady), std::move(onCompleted)));
  // Goes through the same record and dispatch steps as an SDK answer, so the callbacks keep their
  // usual timing in test runs.
  if (isSkipVideo) {
    RecordVideoResult(adName, ADResult::Success, ADParam{1});
    return;
  }
  // An answer counts only while its own request is the newest and still pending. If request 4 is
  // answered again while request 5 waits, 4 differs from 5 and the answer is dropped instead of
  // settling the wrong video.
  ADManager::OpenAd(adName, [adName, request](ADResult result, const ADParam& param) {
    if (request != videoRequest_ || !videoPending_) {
      Engine::Log::Warning(Engine::Cat(kP, "AD Video [", adName, "] late result ", ToString(result), " dropped"));
      return;
    }
    RecordVideoResult(adName, result, param);
  });
}

void AD::RecordVideoResult(const std::string& adName, ADResult result, const ADParam& param) {
  Engine::Log::Info(Engine::Cat(kP, "AD Video [", adName, "] open result = ", ToString(result)));
  videoAdParam = param;
  videoAdResult = result;
  // Raised last, because WaitVideo takes this flag to mean that the result and parameter are in
  // place.
  isVideoAdCompleted = true;
}

void AD::DispatchVideo(const std::string& adName, const Callback& onPlayed, const Callback& onFailed,
                       const Callback& onNotReady, const Callback& onCompleted) {
  // Cleared before the callbacks, so that onPlayed may itself open the next video without being
  // refused. The switch has read the result by then, so the reset in that nested call does not
  // change the branch taken here.
  videoPending_ = false;
  switch (videoAdResult) {
    case ADResult::Success:
      // Set ahead of onPlayed, so the callback can already read the figure.
      ecpm = videoAdParam.ecpm;
      GameTJ::VideoAD_Success(adName);
      Call(onPlayed);
      RaiseHandlers(eventVideoPlayed, adName, "eventVideoPlayed");
      break;
    case ADResult::Failed:
      GameTJ::VideoAD_Fail(adName);
      Call(onFailed);
      RaiseHandlers(eventVideoFailed, adName, "eventVideoFailed");
      break;
    // Neither the registered handlers nor GameTJ hear of this outcome.
    case ADResult::NotReady: Call(onNotReady); break;
  }
  Call(onCompleted);
}

void AD::RaiseHandlers(const std::vector<VideoHandler>& handlers, const std::string& adName, const char* what) {
  // Since the loop runs over the copy, a handler removed by an earlier one in the same round still
  // gets this call.
  std::vector<VideoHandler> copy = handlers;  // handlers may re-register
  for (VideoHandler h : copy) {
    // Caught per handler, so one that throws is logged and the rest still run. The callbacks
    // passed to OpenVideo have no such guard.
    try {
      h(adName);
    } catch (const std::exception& e) {
      Engine::Log::Error(Engine::Cat(what, " EXCPTION : ", e.what()));
    } catch (...) {
      Engine::Log::Error(Engine::Cat(what, " EXCPTION : unknown"));
    }
  }
}

bool AD::IsVideoReady(const std::string& adName, bool isForUI) {
  bool ready = isSkipVideo || ADManager::IsAdReady(adName);
  Engine::Log::Info(Engine::Cat(kP, "AD Video [", adName, " isReady = ", ready ? "True" : "False"));
  // Reported only when a button is about to show; a plain check with isForUI false leaves no trace
  // beyond the log line.
  if (isForUI && ready) {
    GameTJ::VideoAD_Show(adName);
    RaiseHandlers(eventVideReady, adName, "eventVideReady");
  }
  return ready;
}

// An empty name is answered here without asking the SDK. isSkipVideo plays no part, unlike in
// IsVideoReady.
bool AD::IsAdReady(const std::string& adName) { return !adName.empty() && ADManager::IsAdReady(adName); }

// ---------------------------------------------------------------------------
// Interstitials

void AD::DispatchPlaque(const std::string& adName, ADResult result, const Callback& onPlayed, const Callback& onFailed,
                        const Callback& onNotReady, const Callback& onCompleted) {
  Engine::Log::Info(Engine::Cat(kP, "AD Plaque [", adName, "] open result = ", ToString(result)));
  if (result == ADResult::Success) Call(onPlayed);
  else if (result == ADResult::Failed) Call(onFailed);
  else Call(onNotReady);
  Call(onCompleted);
}

void AD::OpenPlaque(const std::string& adName, Callback onPlayed, Callback onFailed, Callback onNotReady,
                    Callback onCompleted) {
  Engine::Log::Info(Engine::Cat(kP, "OpenPlaque adName:", adName));
  // Tested ahead of the skip switches, so an empty name reports Failed even for a player with the
  // no-ads right.
  if (adName.empty()) return DispatchPlaque(adName, ADResult::Failed, onPlayed, onFailed, onNotReady, onCompleted);
  // A skipped interstitial reports Success, so game flow that continues from onPlayed is not held
  // up. The callbacks then run before OpenPlaque returns.
  if (isSkipPlaque || haveNoAD())
    return DispatchPlaque(adName, ADResult::Success, onPlayed, onFailed, onNotReady, onCompleted);
  // Captures copies, since the answer may come after this function has returned.
  ADManager::OpenAd(adName, [=](ADResult result, const ADParam&) {
    DispatchPlaque(adName, result, onPlayed, onFailed, onNotReady, onCompleted);
  });
}

void AD::OpenPlaqueByLevel(const std::string& adName, int level, Callback onPlayed, Callback onFailed,
                           Callback onNotReady, Callback onCompleted) {
  Engine::Log::Info(Engine::Cat(kP, "OpenPlaqueByLevel adName:", adName, ", level:", level));
  if (level < 0 || adName.empty())
    return DispatchPlaque(adName, ADResult::Failed, onPlayed, onFailed, onNotReady, onCompleted);
  // An ad that is not open for this level also counts as Success: the player simply moves on.
  // Level -1, by contrast, has already been reported as Failed above.
  if (isSkipPlaque || haveNoAD() || !ADManager::IsAdBeOpenInLevel(adName, level))
    return DispatchPlaque(adName, ADResult::Success, onPlayed, onFailed, onNotReady, onCompleted);
  Engine::Log::Info(Engine::Cat(kP, "OpenPlaque ", adName, ", level ", level));
  ADManager::OpenAd(adName, [=](ADResult result, const ADParam&) {
    DispatchPlaque(adName, result, onPlayed, onFailed, onNotReady, onCompleted);
  });
}

// ---------------------------------------------------------------------------
// Banner

void AD::OpenBanner() {
  if (haveNoAD() || isBannerShowing) return;
  ADManager::OpenAd(AdNames::Banner, nullptr);
  // Set on the request, without waiting for an answer, so it means the banner was asked for and
  // keeps a second call from opening it twice.
  isBannerShowing = true;
}

void AD::CloseBanner() {
  isBannerShowing = false;
  ADManager::CloseAd(AdNames::Banner);
}

// ---------------------------------------------------------------------------
// Cross-promotion area

void AD::ShowHutui() {
  Engine::Log::Info(Engine::Cat(kP, "ShowHutui        deepWillRestore:", hutuiDeepWillRestore));
  // Noted even while an overlay is up, so that the last RestoreHutui knows the area is wanted.
  hutuiIsShowing = true;
  if (hutuiDeepWillRestore > 0) return;  // an overlay hides it
  if (AdHutui* marker = Engine::Runtime::FindObjectOfType<AdHutui>()) marker->Open();
  else HideHutui(false);
}

void AD::HideHutui(bool willRestore) {
  Engine::Log::Info(Engine::Cat(kP, "HideHutui        willRestore:", willRestore ? "True" : "False",
                                " deepWillRestore:", hutuiDeepWillRestore));
  // Each overlay adds one with willRestore true and takes it back through RestoreHutui. After two
  // such hides the count is 2; the first restore leaves 1 and the area stays hidden, the second
  // reaches 0 and shows it. A hide with false forgets all overlays and the wish to show.
  if (willRestore) {
    ++hutuiDeepWillRestore;
  } else {
    hutuiDeepWillRestore = 0;
    hutuiIsShowing = false;
  }
  CloseHutui();
  if (AdHutui* marker = Engine::Runtime::FindObjectOfType<AdHutui>()) marker->HidePlaceholder();
}

void AD::RestoreHutui() {
  Engine::Log::Info(Engine::Cat(kP, "RestoreHutui     deepWillRestore:", hutuiDeepWillRestore));
  // The guard keeps an unmatched restore from taking the count below zero, which would upset later
  // hide and restore pairs.
  if (hutuiDeepWillRestore > 0) --hutuiDeepWillRestore;
  if (hutuiIsShowing && hutuiDeepWillRestore == 0) ShowHutui();
}

void AD::OpenHutui(float x, float y, float width, float height, float winWidth, float winHeight) {
  Engine::Log::Info(Engine::Cat(kP, "AD OpenHutui x:", x, " y:", y, " width:", width, " height:", height,
                                " winWidth:", winWidth, " winHeight:", winHeight));
  // OpenYsAd takes the size before the position, the reverse of this function's order. If the ad
  // is not ready nothing opens, and no retry is scheduled.
  if (ADManager::IsAdReady(AdNames::Hutui))
    ADManager::OpenYsAd(AdNames::Hutui, width, height, x, y, winWidth, winHeight);
}

void AD::CloseHutui() {
  Engine::Log::Info(Engine::Cat(kP, "AD CloseHutui"));
  ADManager::CloseAd(AdNames::Hutui);
}

// ---------------------------------------------------------------------------
// Native message block

void AD::OpenLoadMsg(float rate, bool autoScaleUp) {
  if (haveNoAD()) return;
  Engine::Log::Info(Engine::Cat(kP, "AD OpenLoadMsg, rate=", rate, ", autoScaleUp:", autoScaleUp ? "True" : "False"));
  int W = Engine::Application::screenWidth, H = Engine::Application::screenHeight;
  if (W <= 0 || H <= 0) return;
  float r = static_cast<float>(H) / static_cast<float>(W);
  int usable = W;
  // On screens squatter than 16:9 the width is limited to what a 16:9 screen of this height would
  // have: 1536 x 2048 gives 1152.
  if (r < screenRate169) usable = static_cast<int>(std::lround(H / screenRate169));
  // Taller screens have spare height, so the block grows by the difference in ratio: on 1080 x
  // 2400 a rate of 0.6 becomes about 1.04 and is clamped to 1.
  if (rate < 1 && autoScaleUp && r > screenRate169) rate += r - screenRate169;
  rate = std::clamp(rate, 0.0f, 1.0f);
  // Tested after the stretch, so a rate of 0.1 is refused on a 16:9 screen but shows on 1080 x
  // 2400, where it has grown to about 0.54.
  if (rate < 0.2f) {
    Engine::Log::Info(Engine::Cat(kP, "AD OpenLoadMsg heightRate:", rate, ", will not show"));
    return;
  }
  int c = static_cast<int>(std::floor(rate * static_cast<float>(usable)));
  float side = static_cast<float>(c - 40);
  // A square centred at the bottom with a margin of 20 on each side. For 1536 x 2048 and rate 0.5,
  // c is 576, the side 536, x 500 and y 1492, which leaves 20 below it.
  ADManager::OpenYsAd(AdNames::LoadMsg, side, side, static_cast<float>((W - c) / 2 + 20),
                      static_cast<float>(H - c + 20), static_cast<float>(W), static_cast<float>(H));
  isLoadMsgOpened = true;
}

void AD::CloseLoadMsg() {
  Engine::Log::Info(Engine::Cat(kP, "AD CloseLoadMsg"));
  ADManager::CloseAd(AdNames::LoadMsg);
  isLoadMsgOpened = false;
}

// ---------------------------------------------------------------------------
// Handlers, flags

void AD::RegEventVideoReady(VideoHandler handler, bool multi) { AddHandler(eventVideReady, handler, multi); }
void AD::UnRegEventVideoReady(VideoHandler handler) { RemoveHandler(eventVideReady, handler); }
void AD::RegEventVideoPlayed(VideoHandler handler, bool multi) { AddHandler(eventVideoPlayed, handler, multi); }
void AD::UnRegEventVideoPlayed(VideoHandler handler) { RemoveHandler(eventVideoPlayed, handler); }
void AD::RegEventVideoFailed(VideoHandler handler, bool multi) { AddHandler(eventVideoFailed, handler, multi); }
void AD::UnRegEventVideoFailed(VideoHandler handler) { RemoveHandler(eventVideoFailed, handler); }

// A key that was never stored reads as 0, so ads are on by default.
bool AD::haveNoAD() { return GameData::GetInt(kNoAdKey, 0) == 1; }
void AD::haveNoAD(bool value) { GameData::SetInt(kNoAdKey, value ? 1 : 0); }

void AD::ResetForTests() {
  eventVideReady.clear();
  eventVideoPlayed.clear();
  eventVideoFailed.clear();
  isSkipVideo = isSkipPlaque = false;
  isBannerShowing = hutuiIsShowing = isLoadMsgOpened = false;
  hutuiDeepWillRestore = 0;
  ecpm = 0;
  isVideoAdCompleted = false;
  videoAdResult = ADResult::NotReady;
  videoAdParam = ADParam{};
  videoPending_ = false;
  // Moves the number on, so an answer to a video opened before the reset is dropped. The stored
  // no-ads value is not reset.
  ++videoRequest_;
}

}  // namespace Quilm
