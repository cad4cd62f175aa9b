/*
 * Loads gameconfig.json through a coroutine, turns it into the channel settings and the test and
 * ad-skip switches, then reports to the waiting caller. LoadGame starts the read, LoadText
 * delivers the text in a later frame, and OnConfigLoaded applies it. An unreadable file arrives as
 * empty text and still completes the start, with an empty configuration. The load state is static,
 * so the whole process shares it. The back key takes a separate path, to the SDK's exit dialog or
 * to the game's own handlers.
 */
#include "game/publisher/GameCtrl.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/contracts/GameData.h"
#include "game/util/TextTables.h"
#include "game/publisher/AD.h"
#include "game/publisher/ChannelSdk.h"
#include "game/publisher/Platform.h"

namespace Quilm {

std::optional<GameConfigs> GameCtrl::gameConfig;
bool GameCtrl::isFirstLoaded_ = false;
bool GameCtrl::testMode_ = false;
std::function<void()> GameCtrl::onFirstLoaded_;

namespace {
// Project identifiers of internal test builds: they run with the test tools on.
const char* const kTestProjectIds[] = {"zelvan-test", "zelvan-qa"};
}  // namespace

void GameCtrl::LoadGame(std::function<void()> onLoaded) {
  if (isFirstLoaded_) {
    if (onLoaded) onLoaded();
    return;
  }
  onFirstLoaded_ = std::move(onLoaded);
  LoadStreamingAsset(gameConfigPath, [this](const std::string& text) {
    if (GameData::IsBlank(text)) {
      Engine::Log::Info("get gameconfig fail");
      gameConfig = GameConfigs{};
    } else {
      Engine::Log::Debug("get gameconfig text: " + text);  // the whole file: too long for every start
      gameConfig = GameConfigs::Parse(text);
    }
    OnConfigLoaded();
  });
}

void GameCtrl::OnConfigLoaded() {
  Engine::Log::Info("gameconfig loaded");
  std::string prjid = Platform::GetPrjid();
  bool listed =
      std::any_of(std::begin(kTestProjectIds), std::end(kTestProjectIds), [&](const char* id) { return prjid == id; });
  if (listed || Engine::Application::isEditor) testMode_ = true;
  Engine::Log::Info(Engine::Cat("prjid = ", prjid, ", testMode = ", testMode_ ? "True" : "False"));
  // gameConfig must be set by now, which both branches in LoadGame do; without it channelConfig
  // would answer the built-in defaults.
  const ChannelConfig& cfg = GameConfigs::channelConfig();
  // Switches are only ever turned on here.
  if (cfg.tool) testMode_ = true;
  if (cfg.skipAd) AD::isSkipVideo = true;
  if (cfg.skipPlaqueAd) AD::isSkipPlaque = true;
  isFirstLoaded_ = true;
  // The callback is moved to a local and the member emptied before the call, and isFirstLoaded_ is
  // already true, so a callback that calls LoadGame again is answered at once.
  if (auto cb = std::move(onFirstLoaded_)) {
    onFirstLoaded_ = nullptr;
    cb();
  }
}

std::string GameCtrl::StreamingAssetUrl(const std::string& assetPath) {
  std::string path = Engine::Application::streamingAssetsPath();
  // "a.json" and "/a.json" give the same URL.
  if (assetPath.empty() || assetPath[0] != '/') path += "/";
  path += assetPath;
  return "file:///" + path;
}

void GameCtrl::LoadStreamingAsset(const std::string& assetPath, std::function<void(const std::string&)> callback) {
  if (GameData::IsBlank(assetPath)) {
    if (callback) callback("");
    return;
  }
  std::string url = StreamingAssetUrl(assetPath);
  Engine::Log::Info("loading streaming asset : " + url);
  LoadWebText(url, std::move(callback));
}

void GameCtrl::LoadWebText(const std::string& url, std::function<void(const std::string&)> callback) {
  StartCoroutine(LoadText(url, std::move(callback)));
}

// Both parameters are taken by value because the coroutine suspends before using them; references
// could dangle once the caller returns.
Engine::Routine GameCtrl::LoadText(std::string url, std::function<void(const std::string&)> callback) {
  co_await Engine::NextFrame();  // a request never answers in the frame it was made
  std::string body, error;
  bool ok = false;
  if (url.rfind("file://", 0) == 0) {
    std::string path = url.substr(7);
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      body = text.str();
      ok = !in.bad();
    }
    if (!ok) error = "cannot read " + path;
  } else {
    error = "no network layer for this URL";
  }
  if (!ok) {
    Engine::Log::Warning(Engine::Cat("request failed from url : ", url, " ", error));
    body.clear();
  }
  if (callback) callback(body);
}

void GameCtrl::HandleEscapeKey() {
  Engine::Log::Info(ML::backKey::pressed.Get());
  if (PayManager::IsSupportExit()) {
    Engine::Log::Info(ML::backKey::nativeExit.Get());
    PayManager::OpenExitGame();
    return;
  }
  Engine::Log::Info(ML::backKey::inGameExit.Get());
  OnEscapeKey.Raise();
}

void GameCtrl::ResetForTests() {
  gameConfig.reset();
  isFirstLoaded_ = false;
  testMode_ = false;
  onFirstLoaded_ = nullptr;
  GameConfigs::ResetForTests();
}

}  // namespace Quilm
