/*
 * Checks how the player's progress is kept as one JSON record under the PlayerDataInfo key, how
 * unreadable records are survived, and how single flags, dates and the AI speed text are read.
 * SaveSystem loads the record on first access and holds it in memory, so a test plants text before
 * that access or calls SimulateRestart to have storage read again. A setter writes the whole
 * record back, which is why damaged text has to be copied aside at load, before the first save
 * replaces it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/storage/PlayerPrefs.h"
#include "game/contracts/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/GameParamData.h"
#include "game/core/SaveSystem.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Core::GameManager;
using Zelvan::Save::SaveSystem;

namespace {

class SaveDataTest : public TestSupport::GameTest {};

TEST_F(SaveDataTest, FreshInstallationDefaults) {
  EXPECT_EQ(SaveSystem::Level(), 0);
  EXPECT_EQ(SaveSystem::Coins(), 0);
  EXPECT_TRUE(SaveSystem::SoundOn());
  EXPECT_TRUE(SaveSystem::VibrationOn());
  EXPECT_EQ(SaveSystem::CurrentSkinIndexToProgress(), -1);
  EXPECT_EQ(SaveSystem::ChestCollectibleClaimIndex(), 3);
  EXPECT_EQ(SaveSystem::PlayerName(), "我");
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerDataInfo"));  // the default name is not written on load
}

TEST_F(SaveDataTest, MissingMembersKeepTheirDefaults) {
  Quilm::GameData::SetString("PlayerDataInfo", R"({"name":"Ann","coins":12,"level":7})");
  EXPECT_EQ(SaveSystem::Coins(), 12);
  EXPECT_EQ(SaveSystem::Level(), 7);
  EXPECT_EQ(SaveSystem::ChestCollectibleClaimIndex(), 3);
  EXPECT_EQ(SaveSystem::CurrentSkinIndexToProgress(), -1);
  EXPECT_TRUE(SaveSystem::SoundOn());
}

TEST_F(SaveDataTest, SettersWriteTheWholeRecordInFieldOrder) {
  SaveSystem::Coins(5);
  std::string text = PlayerPrefs::GetString("PlayerDataInfo");
  // A position of 0 means the text starts with these members; the closing brace after newGame
  // shows that it comes last.
  EXPECT_EQ(text.find("{\"name\":\"我\",\"coins\":5,\"level\":0"), 0u) << text;
  EXPECT_NE(text.find("\"newGame\":0}"), std::string::npos) << text;
}

TEST_F(SaveDataTest, NonAsciiNameSurvivesARestart) {
  const std::string name = "小明 Ünïcødé 🚀";
  SaveSystem::PlayerName(name);
  SimulateRestart();
  EXPECT_EQ(SaveSystem::PlayerName(), name);
}

TEST_F(SaveDataTest, ThemeFollowsTheLevel) {
  // Rows hold the level, its index in the theme and the theme; both results fit level % 3, so 5
  // gives 2 and 6 wraps to 0.
  const int cases[][3] = {{5, 2, 2}, {6, 0, 0}, {4, 1, 1}};
  for (auto& c : cases) {
    SaveSystem::Level(c[0]);
    EXPECT_EQ(SaveSystem::CurrentLevelIndexInTheme(), c[1]) << c[0];
    EXPECT_EQ(SaveSystem::CurrentThemeIndex(), c[2]) << c[0];
  }
}

TEST_F(SaveDataTest, NewGameAndEndLevelAbAreZeroUnlessDebug) {
  SaveSystem::NewGame(2);
  SaveSystem::EndLevelAb(1);
  GameManager::IsDebug(false);
  EXPECT_EQ(SaveSystem::NewGame(), 0);
  EXPECT_EQ(SaveSystem::EndLevelAb(), 0);
  GameManager::IsDebug(true);
  // The stored 2 and 1 come back, so switching debug off hid them in the getters without erasing
  // them.
  EXPECT_EQ(SaveSystem::NewGame(), 2);
  EXPECT_EQ(SaveSystem::EndLevelAb(), 1);
}

TEST_F(SaveDataTest, BadStoredRecordGivesDefaultsOnceAndIsRepairedByTheNextSetter) {
  const char* bad[] = {"   ", "{\"name\":\"Bo\",\"coins\":1", "not json at all", "[1,2,3]"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Drops the record loaded in the previous round, so the planted text is what the next getter
    // reads.
    SimulateRestart();
    Quilm::GameData::SetString("PlayerDataInfo", text);
    log.Clear();
    EXPECT_EQ(SaveSystem::Coins(), 0);
    EXPECT_EQ(SaveSystem::ChestCollectibleClaimIndex(), 3);
    // Two getters ran but one error was logged: the failed load is not repeated for each read.
    EXPECT_EQ(log.Count(LogLevel::Error, "PlayerDataInfo"), 1);
    SaveSystem::Level(3);
    SimulateRestart();
    EXPECT_EQ(SaveSystem::Level(), 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "PlayerDataInfo"), 1);  // nothing new: the record is valid now
  }
}

TEST_F(SaveDataTest, WrongMemberTypesKeepDefaultsButTheRestLoads) {
  Quilm::GameData::SetString("PlayerDataInfo", R"({"coins":"many","level":4,"soundOn":1})");
  EXPECT_EQ(SaveSystem::Coins(), 0);
  EXPECT_EQ(SaveSystem::Level(), 4);
  EXPECT_TRUE(SaveSystem::SoundOn());
}

// The key named in the load's log line, where the unreadable text was copied.
std::string KeptCopyKey(const Engine::LogCapture& log) {
  // The first line with the marker decides, so callers clear the log before the load they ask
  // about.
  const std::string marker = "kept under \"";
  for (const auto& line : log.Lines()) {
    const size_t at = line.text.find(marker);
    if (at == std::string::npos) continue;
    const size_t begin = at + marker.size();
    return line.text.substr(begin, line.text.find('"', begin) - begin);
  }
  return {};
}

TEST_F(SaveDataTest, UnreadableRecordIsKeptBeforeTheNextSaveOverwritesIt) {
  const std::string bad[] = {
      "not json at all",
      "[1,2,3]",
      "null",
      R"({"level":3} and more)",
      "{\"name\":\"\xff\xfe\",\"coins\":9}",         // not UTF-8
      R"({"coins":"many","level":4,"keyCount":2})",  // one member of the wrong type
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    SimulateRestart();
    // Removes the last round's record and kept copy, which would otherwise outlive the restart.
    PlayerPrefs::DeleteAll();
    Quilm::GameData::SetString("PlayerDataInfo", text);
    SimulateRestart();
    log.Clear();
    SaveSystem::Coins(1);  // loads, then overwrites the record
    const std::string copy = KeptCopyKey(log);
    // rfind from position 0 is a prefix test; an empty key, when nothing was kept, fails here too.
    ASSERT_EQ(copy.rfind("PlayerDataInfo.corrupt-", 0), 0u) << copy;
    // The copy is read after a restart to show that it reached storage, and has to match byte for
    // byte, invalid UTF-8 included.
    SimulateRestart();
    EXPECT_EQ(PlayerPrefs::GetString(copy), text);
    EXPECT_EQ(SaveSystem::Coins(), 1);
    // A readable record makes no further copies.
    log.Clear();
    SimulateRestart();
    SaveSystem::Coins(2);
    EXPECT_EQ(KeptCopyKey(log), "");
  }
}

TEST_F(SaveDataTest, MembersThatReadAreKeptWhenOthersHaveTheWrongType) {
  Quilm::GameData::SetString("PlayerDataInfo", R"({"coins":"many","level":4,"keyCount":2,"soundOn":0})");
  EXPECT_EQ(SaveSystem::Level(), 4);
  EXPECT_EQ(SaveSystem::KeyCount(), 2);
  // This save rewrites the whole record, so level 4 and keyCount 2 last only if the load took them
  // over from the damaged text.
  SaveSystem::Coins(7);
  SimulateRestart();
  EXPECT_EQ(SaveSystem::Level(), 4);
  EXPECT_EQ(SaveSystem::KeyCount(), 2);
  EXPECT_EQ(SaveSystem::Coins(), 7);
}

TEST_F(SaveDataTest, RecordStoredWithAnotherTypeSaysSo) {
  PlayerPrefs::SetInt("PlayerDataInfo", 5);
  EXPECT_EQ(SaveSystem::Level(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "stored as integer, not as text"), 1);
  EXPECT_EQ(log.Count("is blank"), 0);
}

TEST_F(SaveDataTest, NegativeSavedLevelStartsFromTheFirstLevel) {
  // By the pattern level % 3 + 1, where C++ keeps the sign, -1 would give build index 0, the boot
  // scene itself, and -2 would give -1, no scene at all.
  for (int level : {-1, -2, -5, INT32_MIN}) {
    SCOPED_TRACE(level);
    SimulateRestart();
    Quilm::GameData::SetString("PlayerDataInfo", Engine::Cat(R"({"level":)", level, R"(,"coins":30})"));
    SimulateRestart();
    log.Clear();
    EXPECT_EQ(SaveSystem::Level(), 0);
    EXPECT_EQ(SaveSystem::CurrentThemeIndex(), 0);
    EXPECT_EQ(SaveSystem::Coins(), 30);
    EXPECT_EQ(log.Count(LogLevel::Error, "saved level"), 1);
    ASSERT_TRUE(BootToLevel());
    EXPECT_EQ(activeSceneName(), "Level1");
    // The boot scene is not reloaded over and over: the level stays loaded.
    const int64_t loads = rt().sceneLoadCount();
    rt().RunFrames(30);
    EXPECT_EQ(rt().sceneLoadCount(), loads);
    EXPECT_EQ(log.Count(LogLevel::Error, "saved level"), 1);
  }
}

TEST_F(SaveDataTest, BoolsAndDateTimes) {
  PlayerPrefs::SetInt("flag", 2);
  EXPECT_FALSE(Quilm::GameData::GetBool("flag", true));  // only 1 counts as true
  EXPECT_TRUE(Quilm::GameData::GetBool("absent", true));
  using namespace std::chrono;
  Quilm::DateTime when = sys_days{year{2026} / 12 / 22} + hours{23} + minutes{5} + seconds{9};
  Quilm::GameData::SetDateTime("when", when);
  EXPECT_EQ(Quilm::GameData::GetDateTime("when", {}), when);
  Quilm::DateTime fallback = sys_days{year{2000} / 1 / 1};
  EXPECT_EQ(Quilm::GameData::GetDateTime("never", fallback), fallback);
  Quilm::GameData::SetString("broken", "yesterday-ish");
  // A missing key returns the caller's fallback, but text that does not parse returns MinDateTime
  // instead.
  EXPECT_EQ(Quilm::GameData::GetDateTime("broken", fallback), Quilm::GameData::MinDateTime());
}

TEST(GameParamDataTest, AiSpeedPieces) {
  using Map = std::map<int, float>;
  // A piece needs a numeric key and a rate that is not negative: x#2, 3#-1 and 4 are dropped. For
  // a repeated level the last rate wins, so 2 gives 0.9.
  const std::pair<const char*, Map> cases[] = {
      {"1#0.6;x#2;3#-1;4", {{1, 0.6f}}},
      {"2#0.5;2#0.9", {{2, 0.9f}}},
      {"  ", {}},
      {"1#0.6;2#0.7;3#0.8", {{1, 0.6f}, {2, 0.7f}, {3, 0.8f}}},
  };
  for (auto& [text, expected] : cases) EXPECT_EQ(GameParamData::ParseAiSpeeds(text), expected) << text;
}

}  // namespace
