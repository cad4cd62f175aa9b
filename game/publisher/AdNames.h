#pragma once
// Advertising placements, by the screen that uses each.
namespace Quilm {

struct AdNames {
  // Rewarded videos.
  static constexpr const char* Video_AddBlock = "dj_tqvn";             // start screen: extra bricks
  static constexpr const char* Video_AddSpeed = "buff_tqvn";           // start screen: speed boost
  static constexpr const char* Video_DoubleReward = "level_win_tqvn";  // results: multiplied reward
  static constexpr const char* Video_SkipStage = "level_fail_tqvn";    // results after a loss: skip
  static constexpr const char* Video_TripReward = "double_tqvn";       // bonus end: multiplied bonus
  static constexpr const char* Video_TryAgain = "extra_tqvn";          // bonus end: play again
  static constexpr const char* Video_MoreSkinProgress = "fast_tqvn";
  static constexpr const char* Video_UnlockSkin = "skin";
  static constexpr const char* Video_BonusStage = "mission_tqvn";
  static constexpr const char* Video_BuySkin = "skin_tqvn";
  static constexpr const char* Video_FreeCoins = "home_tqvn";
  static constexpr const char* Video_Add3Keys = "box_tqvn";
  static constexpr const char* Video_Revive = "revive_video";
  static constexpr const char* Video_SpeedBuff = "add_energy_tqvn";
  // Interstitials; the "by level" ones pass the 1-based number of the level played.
  static constexpr const char* Plaque_Exit = "exit_game";
  static constexpr const char* Plaque_LevelFail = "level_fail";
  static constexpr const char* Plaque_LevelWin = "level_win";
  static constexpr const char* Plaque_NewPlane = "game_win";
  static constexpr const char* Plaque_UnlockProgress = "activity_win";
  static constexpr const char* Plaque_EnterShopView = "extra_win";
  static constexpr const char* Plaque_EnterChestBoxView = "game_out";
  // Fixed SDK placements of the facade itself.
  static constexpr const char* Banner = "banner";
  static constexpr const char* Hutui = "mini_video";
  static constexpr const char* LoadMsg = "load_msg";

  static bool IsPlaque(const char* name);
};

}  // namespace Quilm
