#include "game/publisher/AD.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/publisher/ChannelSdk.h"

namespace Quilm {

void AD::RegEventVideoReady(VideoHandler handler, bool multi) {
  if (!handler) return;
  if (!multi) UnRegEventVideoReady(handler);
  eventVideReady.push_back(handler);
}

void AD::UnRegEventVideoReady(VideoHandler handler) {
  auto it = std::find(eventVideReady.begin(), eventVideReady.end(), handler);
  if (it != eventVideReady.end()) eventVideReady.erase(it);
}

void AD::RaiseVideoReady(const std::string& adName) {
  std::vector<VideoHandler> copy = eventVideReady;  // handlers may re-register
  for (VideoHandler h : copy) h(adName);
}

bool AD::IsVideoReady(const std::string& adName, bool) {
  if (isSkipVideo) return true;
  return ADManager::IsAdReady(adName);
}

void AD::OpenVideo(const std::string& adName, std::function<void()> onPlayed) {
  Engine::Log::Info(Engine::Cat("=========> OpenVideo adName:", adName));
  if (isSkipVideo) {
    if (onPlayed) onPlayed();
    return;
  }
  ADManager::OpenAd(adName, [adName, onPlayed](ADResult result, const ADParam&) {
    Engine::Log::Info(Engine::Cat("=========> AD Video [", adName, "] open result = ", static_cast<int>(result)));
    if (result == ADResult::Success && onPlayed) onPlayed();
  });
}

void AD::OpenPlaque(const std::string& adName) {
  Engine::Log::Info(Engine::Cat("=========> OpenPlaque adName:", adName));
  if (isSkipPlaque) return;
  ADManager::OpenAd(adName, [adName](ADResult result, const ADParam&) {
    Engine::Log::Info(Engine::Cat("=========> AD Plaque [", adName, "] open result = ", static_cast<int>(result)));
  });
}

void AD::OpenBanner() {
  if (isBannerShowing) return;
  ADManager::OpenAd("banner", nullptr);
  isBannerShowing = true;
}

void AD::CloseBanner() {
  isBannerShowing = false;
  ADManager::CloseAd("banner");
}

void AD::ShowHutui() {
  Engine::Log::Info(Engine::Cat("=========> ShowHutui        deepWillRestore:", hutuiDeepWillRestore));
  hutuiIsShowing = true;
}

void AD::HideHutui(bool willRestore) {
  Engine::Log::Info(Engine::Cat("=========> HideHutui        willRestore:", willRestore ? "True" : "False",
                                " deepWillRestore:", hutuiDeepWillRestore));
  if (willRestore) {
    ++hutuiDeepWillRestore;
  } else {
    hutuiDeepWillRestore = 0;
    hutuiIsShowing = false;
  }
  ADManager::CloseAd("mini_video");
}

void AD::RestoreHutui() {
  Engine::Log::Info(Engine::Cat("=========> RestoreHutui     deepWillRestore:", hutuiDeepWillRestore));
  if (hutuiDeepWillRestore > 0) --hutuiDeepWillRestore;
  if (hutuiIsShowing && hutuiDeepWillRestore == 0) ShowHutui();
}

void AD::OpenLoadMsg(float rate, bool) { Engine::Log::Debug(Engine::Cat("=========> OpenLoadMsg ", rate)); }
void AD::CloseLoadMsg() { Engine::Log::Debug("=========> CloseLoadMsg"); }

void AD::ResetForTests() {
  eventVideReady.clear();
  isBannerShowing = false;
  hutuiIsShowing = false;
  hutuiDeepWillRestore = 0;
  isSkipVideo = false;
  isSkipPlaque = false;
}

}  // namespace Quilm
