/*
 * Forwards the game's platform calls to the SDK managers and adds state only for remote
 * parameters. GetGameConfigs starts a fetch, and its result opens GetGameParamValue, which until
 * then gives defaults. Answers are cached per key and dropped when the next result arrives.
 */
#include "game/publisher/Platform.h"
#include "game/util/Text.h"

#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/publisher/ChannelSdk.h"

namespace Quilm {

bool Platform::IsGameParamsGot = false;
std::function<void(bool)> Platform::pendingCallback_;
std::map<std::string, std::string> Platform::cache_;

std::string Platform::GetChannel() { return CoreManager::GetChannel(); }
std::string Platform::GetPrjid() { return CoreManager::GetPrjid(); }
bool Platform::IsSupportExit() { return PayManager::IsSupportExit(); }
void Platform::OpenExitGame() { PayManager::OpenExitGame(); }
void Platform::OpenMoreGame() { PayManager::OpenMoreGame(); }
void Platform::OpenPrivacyPolicy() { CoreManager::OpenPrivacyPolicy(); }
void Platform::OpenUserAgreementByWeb() { CoreManager::OpenUserAgreementByWeb(); }
std::string Platform::GetPackageName() { return CoreManager::GetPackageName(); }
std::string Platform::GetImei() { return CoreManager::GetImei(); }
std::string Platform::GetAppId() { return CoreManager::GetAppid(); }
std::string Platform::GetAppName() { return CoreManager::GetAppName(); }
std::string Platform::GetAppkey() { return CoreManager::GetAppkey(); }
std::string Platform::GetLsn() { return CoreManager::GetLsn(); }
void Platform::ShockPhone() { ToolManager::ShockPhone(); }
void Platform::ShockPhoneTime(long ms) { ToolManager::ShockPhoneTime(ms); }
void Platform::ShowToast(const std::string& msg) { ToolManager::ShowToast(msg); }
void Platform::ApplicationExit() { ToolManager::ApplicationExit(); }

// Lowering the flag makes lookups return defaults, uncached, until the result comes. A second call
// before then replaces the waiting callback.
void Platform::GetGameConfigs(std::function<void(bool)> callback, int version) {
  pendingCallback_ = std::move(callback);
  IsGameParamsGot = false;
  CoreManager::SetGameConfigCallback([](bool result) {
    cache_.clear();
    // Set whatever the result, so after a failed fetch lookups still ask the channel.
    IsGameParamsGot = true;
    if (auto cb = std::move(pendingCallback_)) {
      // A moved-from std::function has an unspecified state, so it is emptied explicitly. Doing
      // this before the call lets the callback start another fetch without losing its new
      // callback.
      pendingCallback_ = nullptr;
      cb(result);
    }
  });
  CoreManager::InitGameConfig(version);
}

std::string Platform::GetGameParamValue(const std::string& key, const std::string& defValue) {
  if (!IsGameParamsGot) return defValue;
  if (auto it = cache_.find(key); it != cache_.end()) {
    Engine::Log::Debug(Engine::Cat("GameParam ", key, " = ", it->second, " (cached)"));
    return it->second;
  }
  if (Engine::Application::isEditor) {
    Engine::Log::Debug(Engine::Cat("GameParam ", key, " = ", defValue, " (editor default)"));
    // Defaults are cached too, so the first caller's default holds: asked with "0" and then with
    // "5", a key without a value answers "0" both times.
    cache_[key] = defValue;
    return defValue;
  }
  std::string value = Zelvan::Utility::Trim(CoreManager::GetConfigValue(key));
  if (value.empty()) {
    Engine::Log::Info(Engine::Cat("GameParam ", key, " = '", value, "', using the default ", defValue));
    cache_[key] = defValue;
    return defValue;
  }
  Engine::Log::Info(Engine::Cat("GameParam ", key, " = ", value));
  cache_[key] = value;
  return value;
}

void Platform::ResetForTests() {
  IsGameParamsGot = false;
  pendingCallback_ = nullptr;
  cache_.clear();
}

}  // namespace Quilm
