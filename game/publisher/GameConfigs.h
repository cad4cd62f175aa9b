#pragma once
// The channel configuration file "gameconfig.json" and the entry chosen for the
// store channel this build runs in.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Quilm {

struct ChannelConfig {
  std::string channel;
  int initCoin = 0;
  int initGems = 0;
  int yx_tap = 0;
  bool iap = true;
  bool skipIAP = false;
  bool notify = true;
  bool oppoHutui = false;
  bool allUnlock = false;
  bool wxLogin = false;
  bool skipAd = false;
  bool skipPlaqueAd = false;
  bool tool = false;
  std::string contact_us;

  template <class V>
  void VisitFields(V& v) {
    v("channel", channel);
    v("initCoin", initCoin);
    v("initGems", initGems);
    v("yx_tap", yx_tap);
    v("iap", iap);
    v("skipIAP", skipIAP);
    v("notify", notify);
    v("oppoHutui", oppoHutui);
    v("allUnlock", allUnlock);
    v("wxLogin", wxLogin);
    v("skipAd", skipAd);
    v("skipPlaqueAd", skipPlaqueAd);
    v("tool", tool);
    v("contact_us", contact_us);
  }
};

class GameConfigs {
 public:
  std::vector<ChannelConfig> configs;
  template <class V>
  void VisitFields(V& v) {
    v("configs", configs);
  }

  // Parses the file's text; blank text gives an empty configuration, and so does
  // text that is not a configuration (with an error line).
  static GameConfigs Parse(const std::string& text);

  // The entry of the SDK's channel, else "def", else the built-in defaults. Before
  // the file is read it answers the defaults without fixing the choice.
  static const ChannelConfig& channelConfig();
  static const ChannelConfig defaultChannelConfig;
  static void ResetForTests();

 private:
  std::map<std::string, ChannelConfig> byName_;
};

}  // namespace Quilm
