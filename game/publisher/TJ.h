#pragma once
// The game's analytics catalogue: game moments turned into GameTJ events.
#include <string>

class TJ {
 public:
  // "app_loading_show", once per process.
  static void GameShowLoading();
  // "ad_video_ready" {"ad_pos": adName}: registered with the ad facade's ready handlers.
  static void VideoButtonShow(const std::string& adName);

  static inline bool haveGameLoadingTJ = false;
  static inline bool haveGameHomeTJ = false;
};
