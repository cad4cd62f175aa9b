#pragma once
// The advertising facade: rewarded videos, interstitials (plaques), the banner, the
// cross-promotion area (hutui) and the native message block at the bottom of dialogs
// (load message), each addressed by a placement name (AdNames.h). It talks to the
// channel SDK's ADManager, turns its answers into the game's callbacks, honours the
// stored no-ads flag and the channel's test switches, and reports video events.
//
// Only one rewarded video can be pending: a second request before the first has
// answered is refused (its onNotReady runs), so two waiting callers never both act
// on one result and pay twice. A video pays only through onPlayed, on Success.
#include <functional>
#include <string>
#include <vector>

#include "game/publisher/AdNames.h"
#include "game/publisher/ChannelSdk.h"

namespace Quilm {

class AD {
 public:
  using Callback = std::function<void()>;
  using VideoHandler = void (*)(const std::string& adName);

  // ---- rewarded videos ----
  static void OpenVideo(const std::string& adName, Callback onPlayed = {}, Callback onFailed = {},
                        Callback onNotReady = {}, Callback onCompleted = {});
  // isForUI: the answer decides whether a video button shows; a ready one is reported.
  static bool IsVideoReady(const std::string& adName, bool isForUI);
  static bool IsVideoPending() { return videoPending_; }

  // ---- interstitials ----
  static void OpenPlaque(const std::string& adName, Callback onPlayed = {}, Callback onFailed = {},
                         Callback onNotReady = {}, Callback onCompleted = {});
  static void OpenPlaqueByLevel(const std::string& adName, int level, Callback onPlayed = {}, Callback onFailed = {},
                                Callback onNotReady = {}, Callback onCompleted = {});

  // ---- banner ----
  static void OpenBanner();
  static void CloseBanner();

  // ---- cross-promotion area ----
  static void ShowHutui();
  static void HideHutui(bool willRestore);
  static void RestoreHutui();
  static void OpenHutui(float x, float y, float width, float height, float winWidth, float winHeight);
  static void CloseHutui();

  // ---- native message block ----
  static void OpenLoadMsg(float rate, bool autoScaleUp);
  static void CloseLoadMsg();

  static bool IsAdReady(const std::string& adName);

  // With multi false an equal handler is removed first, so it is held once.
  static void RegEventVideoReady(VideoHandler handler, bool multi);
  static void UnRegEventVideoReady(VideoHandler handler);
  static void RegEventVideoPlayed(VideoHandler handler, bool multi);
  static void UnRegEventVideoPlayed(VideoHandler handler);
  static void RegEventVideoFailed(VideoHandler handler, bool multi);
  static void UnRegEventVideoFailed(VideoHandler handler);
  static int videoReadyHandlerCount() { return static_cast<int>(eventVideReady.size()); }

  // The persisted no-ads right ("haveNoAD" = 1): no banner, interstitial or load
  // message; videos stay.
  static bool haveNoAD();
  static void haveNoAD(bool value);

  static inline bool isSkipVideo = false;   // every video counts as ready and played
  static inline bool isSkipPlaque = false;  // no interstitial is shown

  static inline bool isBannerShowing = false;
  static inline bool hutuiIsShowing = false;
  static inline int hutuiDeepWillRestore = 0;
  static inline bool isLoadMsgOpened = false;
  static constexpr float screenRate169 = 16.0f / 9.0f;
  static inline int ecpm = 0;  // revenue figure of the last played video

  static void ResetForTests();

 private:
  friend class ADTasks;
  static void RecordVideoResult(const std::string& adName, ADResult result, const ADParam& param);
  static void DispatchVideo(const std::string& adName, const Callback& onPlayed, const Callback& onFailed,
                            const Callback& onNotReady, const Callback& onCompleted);
  static void DispatchPlaque(const std::string& adName, ADResult result, const Callback& onPlayed,
                             const Callback& onFailed, const Callback& onNotReady, const Callback& onCompleted);
  static void RaiseHandlers(const std::vector<VideoHandler>& handlers, const std::string& adName, const char* what);

  static inline std::vector<VideoHandler> eventVideReady, eventVideoPlayed, eventVideoFailed;
  static inline bool isVideoAdCompleted = false;
  static inline ADResult videoAdResult = ADResult::NotReady;
  static inline ADParam videoAdParam;
  static inline bool videoPending_ = false;
  static inline unsigned videoRequest_ = 0;  // a late answer to an older request is dropped
};

const char* ToString(ADResult result);

}  // namespace Quilm
