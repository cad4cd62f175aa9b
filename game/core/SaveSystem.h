#pragma once
// The player's progress as properties. Reads come from the record in memory; every
// setter writes the whole record back and flushes at once (no batching).
#include <string>

#include "game/contracts/PlayerDataInfo.h"

namespace Zelvan::Save {

class SaveSystem {
 public:
  static constexpr const char* SAVE_PLAYER_INFO = "PlayerDataInfo";

  static bool SoundOn();
  static void SoundOn(bool v);
  static bool VibrationOn();
  static void VibrationOn(bool v);
  static std::string PlayerName();
  static void PlayerName(const std::string& v);
  static int Coins();
  static void Coins(int v);
  static int Level();
  static void Level(int v);
  static int PlayedLevelCount();
  static void PlayedLevelCount(int v);
  static int AvarageHitCount();
  static void AvarageHitCount(int v);
  static int CurrentLevelIndexInTheme();  // Level mod 3
  static int CurrentThemeIndex();         // CurrentLevelIndexInTheme mod 6
  static int CurrentSkinProgression();
  static void CurrentSkinProgression(int v);
  static int CurrentSkinIndexToProgress();
  static void CurrentSkinIndexToProgress(int v);
  static int LastUnclaimedIndex();
  static void LastUnclaimedIndex(int v);
  static int KeyCount();
  static void KeyCount(int v);
  static int LastKeyTookLevelIndex();
  static void LastKeyTookLevelIndex(int v);
  static int ChestCollectibleClaimIndex();
  static void ChestCollectibleClaimIndex(int v);
  // Diagnostics only: 0 unless GameManager::IsDebug.
  static int NewGame();
  static void NewGame(int v);
  static int EndLevelAb();
  static void EndLevelAb(int v);

  static void LoadData();
  static void SaveData();
  // The record in memory, loaded on first use.
  static PlayerDataInfo& playerInfo();
  // Forgets the record so the next use loads it again (a new process, for tests).
  static void ResetForTests();
};

}  // namespace Zelvan::Save
