/*
 * Answers the publisher SDK's calls locally, from settings, a simulated ad canvas, the log and a
 * file of JSON lines. The manager functions share one LocalChannel through Get(), which loads the
 * settings before handing it out. Results that do not come from the canvas are queued with Post
 * and delivered by EndFrame, so the SDK call has returned before its callback runs. A parameter
 * fetch goes from InitGameConfig through that queue to the callback held here, while
 * GetConfigValue reads straight from the settings.
 */
#include "game/publisher/LocalChannel.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/ChannelSdk.h"
#include "game/publisher/LocalChannelSettingsFile.h"
#include "game/publisher/LocalAdCanvas.h"

namespace Quilm {
namespace {

// Stays set after a delivery, so each InitGameConfig reports to it again until it is replaced or
// Reset clears it.
std::function<void(bool)> g_gameConfigCallback;

}  // namespace

LocalChannel::LocalChannel() = default;

// The lambda creates and registers the channel once per process. The settings check stands outside
// it so that the first Get() after Reset reads the files again.
LocalChannel& LocalChannel::Get() {
  static LocalChannel* channel = [] {
    auto* c = new LocalChannel();
    Engine::Runtime::Get().AddService(c);
    return c;
  }();
  if (!channel->settingsLoaded_) channel->LoadSettings();
  return *channel;
}

// Does not go back to the defaults first: each file overwrites only the members it holds, so the
// persistent data file, applied second, wins over the streaming assets one.
void LocalChannel::LoadSettings() {
  settingsLoaded_ = true;
  ApplyLocalChannelFile(Engine::Application::streamingAssetsPath() + "/localchannel.json", settings_);
  ApplyLocalChannelFile(Engine::Application::persistentDataPath() + "/localchannel.json", settings_);
  // The files only fill in the mode's text; going through SetAdsMode is what also turns on the AD
  // switches.
  if (settings_.adsMode == "skip") SetAdsMode("skip");
}

void LocalChannel::SetAdsMode(const std::string& mode) {
  settings_.adsMode = mode;
  // Skipping is the channel configuration's test switches: videos count as played
  // without being shown, and no interstitial opens. Switches only ever turn on.
  if (mode == "skip") AD::isSkipVideo = AD::isSkipPlaque = true;
}

// Callbacks still queued are dropped without being run. The settings go back to the struct's
// defaults, and clearing settingsLoaded_ makes the next Get() apply the files over them.
void LocalChannel::Reset() {
  posted_.clear();
  settings_ = LocalChannelSettings{};
  settingsLoaded_ = false;
  g_gameConfigCallback = nullptr;
}

// Uses unscaled time, so a paused or slowed game does not hold callbacks back. Posted at 10.0 with
// a delay of 1.5, fn runs in the first EndFrame whose clock reads 11.5 or more.
void LocalChannel::Post(std::function<void()> fn, float delaySeconds) {
  posted_.push_back({Engine::Runtime::Get().clock().unscaledTime + delaySeconds, std::move(fn)});
}

void LocalChannel::EndFrame() {
  if (posted_.empty()) return;
  double now = Engine::Runtime::Get().clock().unscaledTime;
  // Callbacks may post more; those wait for a later frame.
  std::vector<Posted> due;
  // Due entries are moved out before any of them runs, because a callback that posts would change
  // posted_ during the walk. They run in the order they were posted, not in the order of their due
  // times.
  for (size_t i = 0; i < posted_.size();) {
    if (posted_[i].at <= now) {
      due.push_back(std::move(posted_[i]));
      // The next entry slides into slot i, so i must not advance here or that entry would be
      // skipped.
      posted_.erase(posted_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (auto& p : due) p.fn();
}

std::string LocalChannel::analyticsFile() const {
  return Engine::Application::persistentDataPath() + "/analytics.jsonl";
}

// Writes one object per line with the wall-clock time in milliseconds, the kind and the id.
// payloadJson must be JSON text; callers with nothing to add pass "null", which leaves "data" out.
void LocalChannel::WriteAnalytics(const std::string& kind, const std::string& id, const std::string& payloadJson) {
  using namespace std::chrono;
  nlohmann::json line;
  line["t"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  line["kind"] = kind;
  line["id"] = id;
  // With exceptions turned off, malformed text gives a discarded value, and the line is still
  // written without its data.
  nlohmann::json payload = nlohmann::json::parse(payloadJson, nullptr, false);
  if (!payload.is_discarded() && !payload.is_null()) line["data"] = payload;
  // Opened for appending on each call and closed on return, so earlier lines are kept and each
  // line reaches the file without waiting for shutdown.
  std::ofstream out(analyticsFile(), std::ios::app | std::ios::binary);
  if (!out) {
    Engine::Log::Error(Engine::Cat("Analytics file cannot be written: ", analyticsFile()));
    return;
  }
  // The replace handler puts a substitute character in place of invalid UTF-8, where the default
  // handler would throw. Without indentation the dump stays on one line, which the format depends
  // on.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace Quilm

using Quilm::LocalChannel;

// ---------------------------------------------------------------------------
// ADManager: simulated ads on the local ad canvas. Every call is written to the
// analytics file, so a run can be checked for what it asked of the channel.

namespace {
std::string AdLine(const std::string& name, const std::string& mode) {
  return nlohmann::json{{"name", name}, {"mode", mode}}.dump();
}
// "skip" is not included: in that mode the banner and native views still appear, and only ads with
// a callback are left out.
bool ShowsNothing(const std::string& mode) { return mode == "notready" || mode == "fail"; }
// Banner heights by size class, reference pixels on a 750-wide screen.
float BannerHeight() {
  switch (ADPc::BannerDp) {
    case ADPc::BannerDpType::DP_80: return 214;
    case ADPc::BannerDpType::DP_50: return 140;
    case ADPc::BannerDpType::DP_100: break;
  }
  return 280;
}
}  // namespace

// The request is logged before the mode is looked at, so the analytics file also shows ads that
// never appeared. In "ready" and "fail" the canvas takes over the callback and answers later; in
// "notready" and "skip" the answer is queued here.
void ADManager::OpenAd(const std::string& name, Callback callback, const void*) {
  auto& s = LocalChannel::Get().settings();
  Engine::Log::Info(Engine::Cat("[local channel] OpenAd ", name, " (", s.adsMode, ")"));
  LocalChannel::Get().WriteAnalytics("ad", "OpenAd", AdLine(name, s.adsMode));
  auto& canvas = Quilm::LocalAdCanvas::Get();
  if (name == Quilm::AdNames::Banner) {
    // Scales from the 750-wide reference to 1080-wide canvas units, a factor of 1.44: a height of
    // 280 becomes 403.2 and 140 becomes 201.6.
    if (ShowsNothing(s.adsMode)) Engine::Log::Info("[local channel] no banner to show");
    else canvas.ShowBanner(BannerHeight() * 1080.0f / 750.0f);
  }
  if (!callback) return;  // the banner has no callback
  if (s.adsMode == "notready" || s.adsMode == "skip") {
    // Nothing to show: not ready, or the channel skips ads and counts them as played.
    ADResult result = s.adsMode == "skip" ? ADResult::Success : ADResult::NotReady;
    // A skipped ad reports the configured ecpm as a played one would; one that is not ready
    // reports 0.
    ADParam param{result == ADResult::Success ? s.ecpm : 0};
    LocalChannel::Get().WriteAnalytics("ad_result", name, nlohmann::json{{"result", Quilm::ToString(result)}}.dump());
    // Captures copies, since name, callback and the locals are gone by the time EndFrame runs
    // this.
    LocalChannel::Get().Post([callback, result, param] { callback(result, param); });
    return;
  }
  bool failing = s.adsMode == "fail";
  if (Quilm::AdNames::IsPlaque(name.c_str())) canvas.ShowPlaque(name, failing, callback);
  else canvas.ShowVideo(name, s.videoSeconds, s.ecpm, failing, callback);
}

// Any name other than the banner's is taken as a native view. Videos and interstitials are not
// closed from here.
void ADManager::CloseAd(const std::string& name) {
  Engine::Log::Info(Engine::Cat("[local channel] CloseAd ", name));
  LocalChannel::Get().WriteAnalytics("ad", "CloseAd", AdLine(name, LocalChannel::Get().settings().adsMode));
  auto& canvas = Quilm::LocalAdCanvas::Get();
  if (name == Quilm::AdNames::Banner) canvas.HideBanner();
  else canvas.HideNative(name);
}

// "fail" still counts as ready, so the failure shows up only once the ad is opened. An empty name
// is never ready.
bool ADManager::IsAdReady(const std::string& name) {
  const std::string& mode = LocalChannel::Get().settings().adsMode;
  bool ready = !name.empty() && mode != "notready";
  LocalChannel::Get().WriteAnalytics("ad", "IsAdReady",
                                     nlohmann::json{{"name", name}, {"mode", mode}, {"ready", ready}}.dump());
  return ready;
}

// The name is only recorded; one threshold serves all ads. With plaqueFromLevel at 2, level 1
// gives false and level 2 gives true.
bool ADManager::IsAdBeOpenInLevel(const std::string& name, int level) {
  bool open = level >= LocalChannel::Get().settings().plaqueFromLevel;
  LocalChannel::Get().WriteAnalytics("ad", "IsAdBeOpenInLevel",
                                     nlohmann::json{{"name", name}, {"level", level}, {"open", open}}.dump());
  return open;
}

// The request is recorded in the caller's own units, before scaling, and also in the modes that
// show nothing.
void ADManager::OpenYsAd(const std::string& name, float width, float height, float x, float y, float winWidth,
                         float winHeight) {
  const std::string& mode = LocalChannel::Get().settings().adsMode;
  Engine::Log::Info(Engine::Cat("[local channel] OpenYsAd ", name, " ", width, "x", height, " at ", x, ",", y));
  LocalChannel::Get().WriteAnalytics("ad", "OpenYsAd",
                                     nlohmann::json{{"name", name},
                                                    {"mode", mode},
                                                    {"x", x},
                                                    {"y", y},
                                                    {"width", width},
                                                    {"height", height},
                                                    {"winWidth", winWidth},
                                                    {"winHeight", winHeight}}
                                         .dump());
  if (ShowsNothing(mode)) return;
  // The game lays the view out in a window of winWidth x winHeight; the screen may differ.
  float sx = winWidth > 0 ? Engine::Application::screenWidth / winWidth : 1;
  // Each axis scales on its own: in a window 540 wide on a screen 1080 wide, x 100 and width 300
  // become 200 and 600. A window size of zero or less leaves the values unscaled instead of
  // dividing by it.
  float sy = winHeight > 0 ? Engine::Application::screenHeight / winHeight : 1;
  Quilm::LocalAdCanvas::Get().ShowNative(name, x * sx, y * sy, width * sx, height * sy);
}

// ---------------------------------------------------------------------------
// CoreManager

std::string CoreManager::GetChannel() { return LocalChannel::Get().settings().channel; }
std::string CoreManager::GetPrjid() { return LocalChannel::Get().settings().prjid; }
void CoreManager::SetGameConfigCallback(std::function<void(bool)> callback) {
  Quilm::g_gameConfigCallback = std::move(callback);
}
// The outcome is fixed when the fetch starts, but the callback is looked up on delivery, so one
// set later in the same frame still gets the result.
void CoreManager::InitGameConfig(int version) {
  bool ok = LocalChannel::Get().settings().remoteFetch;
  Engine::Log::Info(Engine::Cat("[local channel] InitGameConfig v", version, ok ? "" : " (fetch fails)"));
  LocalChannel::Get().Post([ok] {
    // Calls a copy, so the callback may replace or clear the stored one while it is running.
    if (auto cb = Quilm::g_gameConfigCallback) cb(ok);
  });
}
// An unknown key gives an empty string, which Platform::GetGameParamValue turns into the caller's
// default. Using find keeps lookups from adding keys to the settings.
std::string CoreManager::GetConfigValue(const std::string& key) {
  auto& p = LocalChannel::Get().settings().remoteParams;
  auto it = p.find(key);
  return it == p.end() ? std::string() : it->second;
}
void CoreManager::OpenPrivacyPolicy() {
  Engine::Log::Info(Engine::Cat("[local channel] privacy policy: ", LocalChannel::Get().settings().privacyUrl));
}
void CoreManager::OpenUserAgreementByWeb() {
  Engine::Log::Info(Engine::Cat("[local channel] user agreement: ", LocalChannel::Get().settings().agreementUrl));
}
std::string CoreManager::GetPackageName() { return LocalChannel::Get().settings().packageName; }
std::string CoreManager::GetImei() { return ""; }
std::string CoreManager::GetAppid() { return LocalChannel::Get().settings().prjid; }
std::string CoreManager::GetAppName() { return LocalChannel::Get().settings().appName; }
std::string CoreManager::GetAppkey() { return ""; }
std::string CoreManager::GetLsn() { return ""; }

// ---------------------------------------------------------------------------
// TjManager: analytics lines in the data folder.

void TjManager::TJCustomEvent(const std::string& id) { LocalChannel::Get().WriteAnalytics("custom", id, "null"); }
void TjManager::TJCustomEvent(const std::string& id, const std::string& label) {
  LocalChannel::Get().WriteAnalytics("custom", id, nlohmann::json{{"label", label}}.dump());
}
void TjManager::TJCustomEvent(const std::string& id, const std::map<std::string, std::string>& values) {
  LocalChannel::Get().WriteAnalytics("custom", id, nlohmann::json{{"map", values}}.dump());
}
void TjManager::StartLevel(const std::string& name) { LocalChannel::Get().WriteAnalytics("level_start", name, "null"); }
void TjManager::FinishLevel(const std::string& name, const std::string&) {
  LocalChannel::Get().WriteAnalytics("level_finish", name, "null");
}
void TjManager::FailLevel(const std::string& name, const std::string&) {
  LocalChannel::Get().WriteAnalytics("level_fail", name, "null");
}

// ---------------------------------------------------------------------------
// PayManager, SocialManager, ToolManager: the local channel has no exit dialog,
// no more-games page and no login.

bool PayManager::IsSupportExit() { return false; }
void PayManager::OpenExitGame() { Engine::Application::Quit(); }
bool PayManager::IsMoreGameBtn() { return false; }
void PayManager::OpenMoreGame() { Engine::Log::Info("[local channel] no more-games page"); }

// Fails through the queue, so callers meet the same deferred answer as with the other calls.
void SocialManager::Login(int, std::function<void(bool)> callback) {
  if (callback) LocalChannel::Get().Post([callback] { callback(false); });
}
void SocialManager::GetUserInfo(int, std::function<void(bool, const SocialUserInfo&)> callback) {
  if (callback) LocalChannel::Get().Post([callback] { callback(false, SocialUserInfo{}); });
}

void ToolManager::ApplicationExit() { Engine::Application::Quit(); }
void ToolManager::ShockPhone() { Zelvan::Fx::Taptic::Medium(); }
// The duration is ignored; the result is the same medium tap as ShockPhone.
void ToolManager::ShockPhoneTime(long) { Zelvan::Fx::Taptic::Medium(); }
void ToolManager::ShowToast(const std::string& text) { Engine::Log::Info(Engine::Cat("[toast] ", text)); }

void AndroidBridge::CallActivityFun(const std::string& name) {
  Engine::Log::Info(Engine::Cat("[local channel] CallActivityFun ", name, " ignored"));
}
