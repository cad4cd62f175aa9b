/*
 * Drives boot, scene changes and game start frame by frame through the fixture's runtime and
 * checks the active scene, the saved data and counted log lines. Tests that need a new process
 * call SimulateRestart and then boot again: what SaveSystem stored survives the restart, while the
 * configuration is read anew. Settings of the local channel and replaced asset files must
 * therefore be in place before the boot that is to see them. The log runs on across restarts until
 * a test clears it, so a count can cover several boots.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/publisher/LocalChannel.h"
#include "game/contracts/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/publisher/GameConfigs.h"
#include "game/publisher/PlayerGAHandler.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using Zelvan::Core::GameManager;
using Zelvan::Save::SaveSystem;

namespace {

class GameFlowTest : public TestSupport::GameTest {};

TEST_F(GameFlowTest, BootGoesToTheLevelSceneOfTheSavedTheme) {
  // Build index 0 is the boot scene and the themes repeat after three levels, so the index is
  // level % 3 + 1: level 4 gives 4 % 3 + 1 = 2.
  const int expected[] = {1, 2, 3, 1, 2};
  for (int level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    SaveSystem::Level(level);
    SimulateRestart();
    ASSERT_TRUE(BootToLevel());
    EXPECT_EQ(activeBuildIndex(), expected[level]);
    EXPECT_EQ(log.Count(Cat("SaveSystem.Level = ", level)), 2);  // boot and level scene managers
  }
  EXPECT_EQ(log.Count("@@@ GameParamInfo (True)"), 5);
}

TEST_F(GameFlowTest, RemoteFetchFailureIsLoggedAndTheGameGoesOn) {
  Quilm::LocalChannel::Get().settings().remoteFetch = false;
  ASSERT_TRUE(BootToLevel());
  EXPECT_EQ(log.Count("@@@ GameParamInfo (False)"), 1);
  EXPECT_EQ(GameManager::gameParam().speedup, "15");
}

TEST_F(GameFlowTest, SceneChangesWaitTwoSecondsOnTheLoadingScreen) {
  ASSERT_TRUE(BootToLevel());
  int loadsBefore = static_cast<int>(rt().sceneLoadCount());
  GameManager::LoadBonusScene();
  // The wait is bracketed: 114 frames fall short of two seconds, and 12 more make 126, or 2.1 s,
  // so the change must come in between.
  rt().RunFrames(114);  // 1.9 s
  EXPECT_EQ(activeSceneName(), "Level1");
  EXPECT_TRUE(Runtime::Find("UI/LoadingCanvas"));
  rt().RunFrames(12);
  EXPECT_EQ(activeSceneName(), "BonusScene");
  EXPECT_EQ(rt().sceneLoadCount(), loadsBefore + 1);
  EXPECT_TRUE(Zelvan::SceneManagement::LevelLoader::IsBonusScene());

  // Restart in the bonus scene reloads the bonus scene.
  GameManager::Restart();
  rt().RunFrames(130);
  EXPECT_EQ(activeSceneName(), "BonusScene");
  EXPECT_EQ(rt().sceneLoadCount(), loadsBefore + 2);

  // After a win the saved level has moved on: the next scene follows it.
  SaveSystem::Level(SaveSystem::Level() + 1);
  // The saved level went from 0 to 1, which is build index 2; LoadNextScene follows the saved
  // level and does not raise it.
  GameManager::LoadNextScene();
  rt().RunFrames(130);
  EXPECT_EQ(activeBuildIndex(), 2);
}

TEST_F(GameFlowTest, ReturningToTheBootSceneMovesOnAtOnce) {
  ASSERT_TRUE(BootToLevel());
  log.Clear();
  SceneManager::LoadScene(0);
  ASSERT_TRUE(rt().RunUntil([&] { return activeBuildIndex() > 0; }, 5));
  EXPECT_EQ(log.Count("get gameconfig"), 0);  // the configuration is not read again
}

TEST_F(GameFlowTest, AFreshProcessStartedInALevelSceneStaysThere) {
  SceneManager::LoadScene(2);
  rt().RunFrames(30);
  EXPECT_EQ(activeBuildIndex(), 2);
  EXPECT_EQ(log.Count("@@@ GameParamInfo (True)"), 1);
}

TEST_F(GameFlowTest, ASecondGameManagerRemovesItsOwnObject) {
  ASSERT_TRUE(BootToLevel());
  GameManager* first = GameManager::Instance();
  ASSERT_NE(first, nullptr);
  GameObject* extra = GameObject::Create("Extra");
  extra->AddComponent<GameManager>();
  // The handle turns false once its object is gone, where the raw pointer would dangle; one frame
  // is enough for the removal to take effect.
  Handle<GameObject> h = extra;
  rt().Frame(1.0f / 60);
  EXPECT_FALSE(h);
  EXPECT_EQ(GameManager::Instance(), first);
}

TEST_F(GameFlowTest, StartGameRaisesPlayableAndStartsTheTimers) {
  int raised = 0, rescans = 0;
  GameManager::RescanGrid = [&] { ++rescans; };
  GameManager::StartGame();  // no subscribers: only the grid and the timers
  EXPECT_TRUE(PlayerGAHandler::playable);
  EXPECT_EQ(rescans, 1);
  GameManager::Playable.Subscribe([&] { ++raised; });
  GameManager::StartGame();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(log.Count("GameStared"), 2);
}

TEST_F(GameFlowTest, RenderScaleFollowsTheScreenWidth) {
  // The scale is at most 0.75 and otherwise aims at 810 pixels: 1440 * 0.5625 = 810, while 720
  // would need 1.125 and stays at 0.75.
  const std::pair<int, float> cases[] = {{1080, 0.75f}, {1440, 0.5625f}, {720, 0.75f}};
  for (auto [width, scale] : cases) {
    Application::screenWidth = width;
    SimulateRestart();
    SceneManager::LoadScene(0);
    rt().Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(Application::renderScale, scale) << width;
  }
  Application::screenWidth = 1080;
}

TEST_F(GameFlowTest, InitCoinIsGrantedOnceAndZeroWritesNothing) {
  ASSERT_TRUE(BootToLevel());
  // With no coins to grant the flag stays unset, so a later configuration can still grant them, as
  // the 250 below shows.
  EXPECT_FALSE(PlayerPrefs::HasKey("InitCoinAdded"));
  EXPECT_EQ(SaveSystem::Coins(), 0);

  UseAssetCopy();
  TestSupport::WriteFile(temp.path() / "assets/StreamingAssets/gameconfig.json",
                         R"({"configs":[{"channel":"def","initCoin":250}]})");
  SimulateRestart();
  ASSERT_TRUE(BootToLevel());
  EXPECT_EQ(SaveSystem::Coins(), 250);
  EXPECT_TRUE(Quilm::GameData::GetBool("InitCoinAdded"));
  SaveSystem::Coins(40);
  SimulateRestart();
  ASSERT_TRUE(BootToLevel());
  EXPECT_EQ(SaveSystem::Coins(), 40);  // once per installation
}

TEST_F(GameFlowTest, UnreadableChannelConfigurationGivesTheBuiltInDefaults) {
  UseAssetCopy();
  // Cut off, empty, and valid JSON with the wrong root; the 9 in the first must not leak out of a
  // half-read file.
  for (const char* text : {"{ \"configs\": [ {\"channel\": \"def\", \"initCoin\": 9", "", "[1,2]"}) {
    SCOPED_TRACE(text);
    TestSupport::WriteFile(temp.path() / "assets/StreamingAssets/gameconfig.json", text);
    SimulateRestart();
    ASSERT_TRUE(BootToLevel());
    EXPECT_EQ(Quilm::GameConfigs::channelConfig().initCoin, 0);
    EXPECT_EQ(Quilm::GameConfigs::channelConfig().contact_us, "");
  }
  std::filesystem::remove(temp.path() / "assets/StreamingAssets/gameconfig.json");
  SimulateRestart();
  ASSERT_TRUE(BootToLevel());
  EXPECT_GE(log.Count("request failed from url"), 1);
  EXPECT_GE(log.Count("get gameconfig fail"), 1);
}

}  // namespace
