#pragma once
// The advertising facade (the parts the game flow needs so far): the handlers told
// when a rewarded video has become ready, and the channel's test switches.
#include <functional>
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

  // ---- what the screens ask of ads ----
  // Whether the rewarded video of adName can be shown now; isForUI when the answer
  // decides whether a video button is visible.
  static bool IsVideoReady(const std::string& adName, bool isForUI);
  // Shows the rewarded video; onPlayed (the reward) only when it was watched.
  static void OpenVideo(const std::string& adName, std::function<void()> onPlayed);
  static void OpenPlaque(const std::string& adName);
  static void OpenBanner();
  static void CloseBanner();
  // The cross-promotion icons: overlays hide them with willRestore and give them back
  // with RestoreHutui; they show again once every overlay has given them back.
  static void ShowHutui();
  static void HideHutui(bool willRestore);
  static void RestoreHutui();
  static void OpenLoadMsg(float rate, bool autoScaleUp);
  static void CloseLoadMsg();
  static inline bool isBannerShowing = false;
  static inline bool hutuiIsShowing = false;
  static inline int hutuiDeepWillRestore = 0;

  static inline bool isSkipVideo = false;   // every video counts as ready and played
  static inline bool isSkipPlaque = false;  // no interstitial is shown
  static void ResetForTests();

 private:
  static inline std::vector<VideoHandler> eventVideReady;
};

}  // namespace Quilm
