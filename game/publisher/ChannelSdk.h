#pragma once
// The channel SDK boundary: everything the game asks of the store channel's native
// services. Our build answers it with the local channel (LocalChannel.cpp): ads are
// simulated, analytics go to a JSON-lines file in the data folder, remote parameters
// come from a settings file, and there is no exit dialog.
// Callbacks always arrive on the main thread, from a later frame.
#include <functional>
#include <map>
#include <string>

enum class ADResult : int { NotReady = -1, Success = 0, Failed = 1 };

struct ADParam {
  int ecpm = 0;
};

class ADManager {
 public:
  using Callback = std::function<void(ADResult, const ADParam&)>;
  static void OpenAd(const std::string& name, Callback callback, const void* extra = nullptr);
  static void CloseAd(const std::string& name);
  static bool IsAdReady(const std::string& name);
  static bool IsAdBeOpenInLevel(const std::string& name, int level);
  static void OpenYsAd(const std::string& name, float width, float height, float x, float y, float winWidth,
                       float winHeight);
};

class CoreManager {
 public:
  static std::string GetChannel();
  static std::string GetPrjid();
  static void SetGameConfigCallback(std::function<void(bool)> callback);
  static void InitGameConfig(int version);
  static std::string GetConfigValue(const std::string& key);
  static void OpenPrivacyPolicy();
  static void OpenUserAgreementByWeb();
  static std::string GetPackageName();
  static std::string GetImei();
  static std::string GetAppid();
  static std::string GetAppName();
  static std::string GetAppkey();
  static std::string GetLsn();
};

class TjManager {
 public:
  static void TJCustomEvent(const std::string& id);
  static void TJCustomEvent(const std::string& id, const std::string& label);
  static void TJCustomEvent(const std::string& id, const std::map<std::string, std::string>& values);
  static void StartLevel(const std::string& name);
  static void FinishLevel(const std::string& name, const std::string& reason);
  static void FailLevel(const std::string& name, const std::string& reason);
};

class PayManager {
 public:
  static bool IsSupportExit();
  static void OpenExitGame();
  static bool IsMoreGameBtn();
  static void OpenMoreGame();
};

struct SocialUserInfo {
  std::string openid, accesstoken, nickname, headimgUrl;
};

class SocialManager {
 public:
  static void Login(int loginType, std::function<void(bool)> callback);
  static void GetUserInfo(int loginType, std::function<void(bool, const SocialUserInfo&)> callback);
};

class ToolManager {
 public:
  static void ApplicationExit();
  static void ShockPhone();
  static void ShockPhoneTime(long milliseconds);
  static void ShowToast(const std::string& text);
};

class AndroidBridge {
 public:
  static void CallActivityFun(const std::string& name);
};

class ADPc {
 public:
  enum class BannerDpType { DP_100 = 1, DP_80 = 2, DP_50 = 3 };
  static inline BannerDpType BannerDp = BannerDpType::DP_100;
  static inline bool IsSimulated = true;
};
