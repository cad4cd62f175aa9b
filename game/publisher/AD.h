#pragma once
// The advertising facade (the parts the game flow needs so far): the handlers told
// when a rewarded video has become ready, and the channel's test switches.
#include <string>
#include <vector>

namespace Quilm {

class AD {
 public:
  using VideoHandler = void (*)(const std::string& adName);
  // With multi false an equal handler is removed first, so it is held once.
  static void RegEventVideoReady(VideoHandler handler, bool multi);
  static void UnRegEventVideoReady(VideoHandler handler);
  static void RaiseVideoReady(const std::string& adName);
  static int videoReadyHandlerCount() { return static_cast<int>(eventVideReady.size()); }

  static inline bool isSkipVideo = false;   // every video counts as ready and played
  static inline bool isSkipPlaque = false;  // no interstitial is shown
  static void ResetForTests();

 private:
  static inline std::vector<VideoHandler> eventVideReady;
};

}  // namespace Quilm
