/*
 * Holds the player's record in memory and exposes its fields as overloaded getters and setters.
 * The record is loaded by the first playerInfo() call, which getters, setters and SaveData all go
 * through, so a setter changes one field of a loaded record before the whole is written. A change
 * made directly through playerInfo() stays in memory until the next save.
 */
#include "game/core/SaveSystem.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/contracts/GameDataRecord.h"
#include "game/core/GameManager.h"
#include "game/util/TextTables.h"

namespace Zelvan::Save {
namespace {
// Null before the first use and after ResetForTests; go through playerInfo() rather than reading
// it directly.
std::unique_ptr<PlayerDataInfo> g_info;
}

PlayerDataInfo& SaveSystem::playerInfo() {
  if (!g_info) LoadData();
  return *g_info;
}

void SaveSystem::LoadData() {
  g_info = std::make_unique<PlayerDataInfo>(Quilm::GameData::LoadData<PlayerDataInfo>(SAVE_PLAYER_INFO));
  // The default name reaches storage with the next setter.
  if (Quilm::GameData::IsBlank(g_info->name)) g_info->name = ML::start::defaultName.Get();
  // A negative level has no scene (level mod 3 would name the boot scene or none):
  // play from the first level, and store that with the next setter like the name.
  if (g_info->level < 0) {
    Engine::Log::Error(
        Engine::Cat("SaveSystem: the saved level ", g_info->level, " is not a level; starting from the first level"));
    g_info->level = 0;
  }
}

void SaveSystem::SaveData() { Quilm::GameData::SaveData(SAVE_PLAYER_INFO, playerInfo()); }
void SaveSystem::ResetForTests() { g_info.reset(); }

// Coins() reads and Coins(5) replaces the value, so adding takes Coins(Coins() + 5). Two setters
// in a row write the record twice.
#define ZELVAN_SAVE_PROPERTY(Type, Name, field)          \
  Type SaveSystem::Name() { return playerInfo().field; } \
  void SaveSystem::Name(Type v) {                        \
    playerInfo().field = v;                              \
    SaveData();                                          \
  }

ZELVAN_SAVE_PROPERTY(bool, SoundOn, soundOn)
ZELVAN_SAVE_PROPERTY(bool, VibrationOn, vibrationOn)
ZELVAN_SAVE_PROPERTY(int, Coins, coins)
ZELVAN_SAVE_PROPERTY(int, Level, level)
ZELVAN_SAVE_PROPERTY(int, PlayedLevelCount, playedLevelCount)
ZELVAN_SAVE_PROPERTY(int, AvarageHitCount, avarageHit)
ZELVAN_SAVE_PROPERTY(int, CurrentSkinProgression, currentSkinProgression)
ZELVAN_SAVE_PROPERTY(int, CurrentSkinIndexToProgress, currentSkinIndexToProgress)
ZELVAN_SAVE_PROPERTY(int, LastUnclaimedIndex, lastUnclaimedIndex)
ZELVAN_SAVE_PROPERTY(int, KeyCount, keyCount)
ZELVAN_SAVE_PROPERTY(int, LastKeyTookLevelIndex, lastKeyTookLevelIndex)
ZELVAN_SAVE_PROPERTY(int, ChestCollectibleClaimIndex, chestCollectibleClaimIndex)
#undef ZELVAN_SAVE_PROPERTY

std::string SaveSystem::PlayerName() { return playerInfo().name; }
void SaveSystem::PlayerName(const std::string& v) {
  playerInfo().name = v;
  SaveData();
}

// Level 7 gives 7 % 3 = 1. In C++ the remainder keeps the sign, so a negative level would give a
// negative index; LoadData resets such a level to 0.
int SaveSystem::CurrentLevelIndexInTheme() { return Level() % 3; }
int SaveSystem::CurrentThemeIndex() { return CurrentLevelIndexInTheme() % 6; }

// The setter stores its value in either mode, but outside debug mode this still returns 0.
int SaveSystem::NewGame() { return Core::GameManager::IsDebug() ? playerInfo().newGame : 0; }
void SaveSystem::NewGame(int v) {
  playerInfo().newGame = v;
  SaveData();
}

// Kept under a key of its own, not in the player record, so ResetForTests does not forget it.
int SaveSystem::EndLevelAb() { return Core::GameManager::IsDebug() ? Quilm::GameData::GetInt("EndLevelAB", 0) : 0; }
void SaveSystem::EndLevelAb(int v) { Engine::PlayerPrefs::SetInt("EndLevelAB", v); }  // not flushed, as before

}  // namespace Zelvan::Save
