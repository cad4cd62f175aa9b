// The two rate rules the path movement components apply to free movement: the
// player slows with its load from level 1 on, AI characters run at their level's
// rate from the remote table.
#include <gtest/gtest.h>

#include "game/ai/AIMovement.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/publisher/LocalChannel.h"
#include "game/publisher/Platform.h"
#include "tests/game/passables/CrossingStage.h"

using namespace Engine;
using Zelvan::Core::GameManager;
using Zelvan::Save::SaveSystem;

namespace {

class SpeedRateTest : public TestSupport::CrossingTest {
 protected:
  void Start(int level) {
    SaveSystem::Level(level);
    Build();
    StartLevel();
    Stick();
  }
  // Metres the player covers in one second of the stick held up, off the bricks.
  float MetresPerSecond() {
    Teleport(player, {15, 0, -20});
    Stick()->SetInputForTests({0, 1});
    rt().RunFrames(10);  // the rate rule runs late in the frame
    float from = player->transform()->position().z;
    rt().RunFrames(60);
    Stick()->SetInputForTests({});
    return player->transform()->position().z - from;
  }
  void Carry(int n) {
    HandlerOf(player)->AddHackyCollectible(n - HandlerOf(player)->ballCount());
    rt().RunFrames(3);
    ASSERT_EQ(HandlerOf(player)->ballCount(), n);
  }
  // The game manager's parameters replaced by a fetch that answered `values`.
  void Replace(std::map<std::string, std::string> values) {
    Quilm::LocalChannel::Get().settings().remoteParams = std::move(values);
    Quilm::Platform::GetGameConfigs([](bool) {}, 2);
    rt().Frame(1.0f / 60);
    GameManager::gameParam() = GameParamData();
  }
};

TEST_F(SpeedRateTest, OnLevelOneFortyBricksCoverFourFifthsOfTheDistanceTenDo) {
  Start(1);
  Carry(10);
  float light = MetresPerSecond();
  EXPECT_NEAR(light, 6.0f, 0.2f);
  Carry(40);
  float heavy = MetresPerSecond();
  EXPECT_NEAR(heavy / light, 0.8f, 0.02f);
  EXPECT_NEAR(GameManager::gameParam().playerSpeedRate, 0.8f, 1e-5f);
  Carry(90);
  EXPECT_NEAR(MetresPerSecond() / light, 0.6f, 0.02f) << "70 or more";
}

TEST_F(SpeedRateTest, WithTheRemoteStatusZeroALoadDoesNotSlowThePlayer) {
  Start(1);
  Replace({{"status", "0"}});
  Carry(10);
  float light = MetresPerSecond();
  Carry(40);
  EXPECT_NEAR(MetresPerSecond() / light, 1.0f, 0.01f);
}

TEST_F(SpeedRateTest, OnTheFirstLevelTheLoadNeverSlows) {
  Start(0);
  Carry(10);
  float light = MetresPerSecond();
  Carry(70);
  EXPECT_NEAR(MetresPerSecond() / light, 1.0f, 0.01f);
}

TEST_F(SpeedRateTest, TheAIRateTableGivesEachLevelItsRateAndIsRebuiltWhenReplaced) {
  Start(0);
  auto* ext = AIPathMovementExtention::Instance();
  const float expected[] = {0.6f, 0.7f, 0.8f, 1.0f};
  for (int level = 0; level < 4; ++level) EXPECT_FLOAT_EQ(ext->SpeedRateFor(level), expected[level]) << level;
  // In play, on the AI's free movement.
  rt().RunFrames(2);
  auto* ai = characters[1]->GetComponent<Zelvan::Actions::Movement::AIMovement>();
  EXPECT_FLOAT_EQ(ai->speedMultiAdditiong, 0.6f);
  EXPECT_FLOAT_EQ(GameManager::gameParam().aiSpeedRate, 0.6f);
  Replace({{"aispeed", "1#0.5;4#0.9"}});
  rt().RunFrames(2);
  EXPECT_FLOAT_EQ(ai->speedMultiAdditiong, 0.5f);
  EXPECT_FLOAT_EQ(ext->SpeedRateFor(3), 0.9f);
  EXPECT_FLOAT_EQ(ext->SpeedRateFor(1), 1.0f);
}

TEST_F(SpeedRateTest, TheLoadRuleByBricksCarried) {
  SaveSystem::Level(2);
  auto* rule = PlayerPathMovementExtention::Instance();
  const std::pair<int, float> cases[] = {{0, 1.0f},  {10, 1.0f}, {11, 1 - 1 / 150.0f},
                                         {40, 0.8f}, {70, 0.6f}, {200, 0.6f}};
  for (auto [bricks, rate] : cases) EXPECT_NEAR(rule->CalcCurrSpeed(bricks), rate, 1e-5f) << bricks;
  EXPECT_EQ(rule->N, 150) << "75 does not raise an N of 150";
}

}  // namespace
