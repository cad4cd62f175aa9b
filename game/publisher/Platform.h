#pragma once
// The framework's facade over the channel SDK: identity, remote parameters and the
// channel's own services.
#include <functional>
#include <map>
#include <string>

namespace Quilm {

class Platform {
 public:
  static std::string GetChannel();
  static std::string GetPrjid();
  static std::string GetProjectId() { return GetPrjid(); }
  static bool IsSupportExit();
  static void OpenExitGame();
  static void OpenMoreGame();
  static void OpenPrivacyPolicy();
  static void OpenUserAgreementByWeb();
  static std::string GetPackageName();
  static std::string GetImei();
  static std::string GetAppId();
  static std::string GetAppName();
  static std::string GetAppkey();
  static std::string GetLsn();
  static void ShockPhone();
  static void ShockPhoneTime(long ms);
  static void ShowToast(const std::string& msg);
  static void ApplicationExit();

  // Fetches the remote parameters; the callback runs once with the SDK's result.
  static void GetGameConfigs(std::function<void(bool)> callback, int version);
  // One remote parameter: the default before the fetch and for missing or blank
  // values; a key keeps its first answer until the next fetch.
  static std::string GetGameParamValue(const std::string& key, const std::string& defValue);

  static bool IsGameParamsGot;
  static void ResetForTests();

 private:
  static std::function<void(bool)> pendingCallback_;
  static std::map<std::string, std::string> cache_;
};

}  // namespace Quilm
