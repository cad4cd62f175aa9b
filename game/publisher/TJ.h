#pragma once
// The game's analytics catalogue: game moments turned into GameTJ events.
#include <string>

class TJ {
 public:
  // "app_loading_show", once per process.
  static void GameShowLoading();
  // "ad_video_ready" {"ad_pos": adName}: registered with the ad facade's ready handlers.
  static void VideoButtonShow(const std::string& adName);

  // "app_home_show", once per process: the start screen was shown.
  static void GameShowHome();
  // The per-level record: cleared when the start screen is created, filled when the
  // level starts.
  static void StageReset();
  // The caller says where the level is (the publisher knows no scenes or saves).
  static void StageStart(bool bonusLevel, int savedLevel);
  // The results screen shown: the level's success or failure (not in a bonus level).
  static void StageSucc();
  static void StageFail();
  // The results screen moves on: "self_inGame" with the whole record.
  static void StageResult();

  static inline std::string stageId;
  static inline int character = 0, brick = 0, color = 0;  // used items of the three lists
  static inline bool multiReward = false, skip = false, pass = false;
  static inline bool addBrick = false, addSpeed = false;
  // Subscribes the four video handlers to GameTJ's video events, once; every entry
  // point calls it, so the first use of the catalogue does.
  static void EnsureVideoHandlers();
  static void ResetForTests();

  static inline bool haveGameLoadingTJ = false;
  static inline bool haveGameHomeTJ = false;
};
