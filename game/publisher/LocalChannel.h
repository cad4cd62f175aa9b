#pragma once
// The local channel behind the SDK boundary, and its settings.
//
// Settings: StreamingAssets/localchannel.json, then <data folder>/localchannel.json
// over it, then the command line (--ads, --channel). Shape:
//   { "channel": "def", "prjid": "...", "packageName": "...", "appName": "...",
//     "ads": { "mode": "ready" | "notready" | "fail" | "skip", "videoSeconds": 3,
//              "ecpm": 100, "plaqueFromLevel": 2 },
//     "remote": { "fetch": true, "params": { "status": "1", ... } },
//     "privacyUrl": "...", "agreementUrl": "..." }
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace Quilm {

struct LocalChannelSettings {
  std::string channel = "def";
  std::string prjid = "zelvan-local";
  std::string packageName = "com.zelvan.game";
  std::string appName = "Zelvan";
  std::string adsMode = "ready";  // ready, notready, fail, skip
  float videoSeconds = 3.0f;      // real seconds a simulated video lasts
  int ecpm = 100;
  int plaqueFromLevel = 2;  // interstitials by level from this level number on
  bool remoteFetch = true;  // false: the parameter fetch reports failure
  std::map<std::string, std::string> remoteParams;
  std::string privacyUrl;
  std::string agreementUrl;
};

class LocalChannel : public Engine::RuntimeService {
 public:
  static LocalChannel& Get();
  // Reads the settings files; command-line values set afterwards win.
  void LoadSettings();
  LocalChannelSettings& settings() { return settings_; }
  // ready, notready, fail or skip (the command line's --ads).
  void SetAdsMode(const std::string& mode);
  // Runs a callback on the main thread after delaySeconds of real time (0: end of frame).
  void Post(std::function<void()> fn, float delaySeconds = 0.0f);
  // Appends one analytics line to <data folder>/analytics.jsonl.
  void WriteAnalytics(const std::string& kind, const std::string& id, const std::string& payloadJson);
  std::string analyticsFile() const;
  // A fresh process, as far as the channel is concerned (tests).
  void Reset();

  void EndFrame() override;

 private:
  LocalChannel();
  struct Posted {
    double at;
    std::function<void()> fn;
  };
  LocalChannelSettings settings_;
  std::vector<Posted> posted_;
  bool settingsLoaded_ = false;
};

}  // namespace Quilm
