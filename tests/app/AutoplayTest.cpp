// The autoplay bot and its level report in the first level's real scene: the bot
// finishes the level through the joystick alone, and the report lists a character
// that heads for a goal and gets no nearer, and only that one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "app/AutoplayReport.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Joystick.h"
#include "game/ai/AIMovement.h"
#include "game/ai/TargetFinder.h"
#include "game/bricks/Arena.h"
#include "game/bricks/ColorPalette.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/level_end/WinLoseController.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Actions::Movement::AIMovement;
using Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler;
using Zelvan::Entity::Passables::CharacterPassableHandler;

namespace {

class AutoplayTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(BootToLevel());
    rt().RunFrames(3);
    StartLevel();  // through the start screen, as a tap does
    rt().RunFrames(2);
    player = Runtime::FindObjectOfType<PlayerCharacterCollectibleHandler>();
    ASSERT_NE(player, nullptr);
    ais = Runtime::FindObjectsOfType<AIMovement>();
    ASSERT_GE(ais.size(), 2u);
  }
  int PlayerStage() const { return player->GetComponent<CharacterPassableHandler>()->stageIndex; }

  PlayerCharacterCollectibleHandler* player = nullptr;
  std::vector<AIMovement*> ais;
};

TEST_F(AutoplayTest, TheBotFinishesTheLevelThroughTheJoystickAlone) {
  App::AutoplayBot bot(1.0f, 1);
  auto* stick = Runtime::FindObjectOfType<Joystick>();
  ASSERT_NE(stick, nullptr);
  const int final = static_cast<int>(Arena::_holders.size());
  bool pressed = false;
  int frames = 0;
  for (; frames < 60 * 120 && PlayerStage() < final; ++frames) {
    bot.Update(1.0f / 60);
    pressed |= stick->pressed() && stick->pointerInput().magnitude() > 0.5f;
    rt().Frame(1.0f / 60);
  }
  EXPECT_EQ(PlayerStage(), final) << "after " << frames / 60 << " s";
  EXPECT_TRUE(pressed) << "the joystick never saw a finger";
  bot.Release();
  rt().Frame(1.0f / 60);
  EXPECT_FALSE(stick->pressed());
}

TEST_F(AutoplayTest, TheBotTakesAnotherCrossingWhenOneIsBlockedByACharacter) {
  HoldOpponents();
  App::AutoplayBot bot(1.0f, 1);
  const Vector3 start = player->transform()->position();
  int f = 0;
  for (; f < 60 * 60 &&
         !(bot.goal() == App::AutoplayBot::Goal::Cross && player->transform()->position().y > start.y + 0.3f);
       ++f) {
    bot.Update(1.0f / 60);
    rt().Frame(1.0f / 60);
  }
  ASSERT_EQ(bot.goal(), App::AutoplayBot::Goal::Cross) << "the bot never climbed a crossing";
  // An opponent stands still on the crossing just above the player, as one out of bricks does.
  AIMovement* blocker = ais[0];
  blocker->SetEnabled(false);
  const Vector3 at = player->transform()->position();
  blocker->transform()->SetPosition(at + Vector3{0, 0.4f, 1.2f});
  for (f = 0; f < 60 * 60 && PlayerStage() == 0; ++f) {
    blocker->transform()->SetPosition(at + Vector3{0, 0.4f, 1.2f});
    bot.Update(1.0f / 60);
    rt().Frame(1.0f / 60);
  }
  EXPECT_EQ(PlayerStage(), 1) << "still below after 60 s, at " << player->transform()->position().x << ", "
                              << player->transform()->position().z;
}

TEST_F(AutoplayTest, AnAIThatGetsNoNearerItsTargetIsListedAsStuckOnce) {
  App::AutoplayReport report;
  report.Begin(nullptr);
  AIMovement* frozen = ais[0];
  AIMovement* walking = ais[1];
  // Their own target choosers would give them new goals: the test gives them one each.
  for (AIMovement* m : {frozen, walking})
    if (auto* finder = m->GetComponent<Zelvan::Utility::TargetFinder>()) finder->SetEnabled(false);
  const Vector3 at = frozen->transform()->position();
  frozen->UpdateTarget(at + Vector3{0, 0, 6});
  frozen->SetEnabled(false);  // it wants to go, and cannot
  walking->UpdateTarget(walking->transform()->position() + Vector3{0, 0, 3});
  float t = 0;
  for (int f = 0; f < 60 * 25; ++f) {
    rt().Frame(1.0f / 60);
    t += 1.0f / 60;
    report.Update(1.0f / 60, t);
  }
  App::LevelFacts facts;
  facts.result = "lose";
  auto line = nlohmann::json::parse(report.Line(facts));
  ASSERT_EQ(line["stuck"].size(), 1u) << line["stuck"].dump();
  const auto& s = line["stuck"][0];
  EXPECT_EQ(s["player"], false);
  EXPECT_NEAR(s["position"][0].get<double>(), at.x, 0.05);
  EXPECT_NEAR(s["position"][2].get<double>(), at.z, 0.05);
  EXPECT_NEAR(s["gameSeconds"].get<double>(), App::AutoplayReport::StuckSeconds, 0.1);
  EXPECT_EQ(s["stage"], 0);
  EXPECT_EQ(line["characters"].size(), ais.size() + 1);
}

TEST_F(AutoplayTest, TheReportRanksAFinishedRaceAsTheRaceEndDid) {
  using Zelvan::Controllers::Playables::ActionController;
  using Zelvan::Controllers::UI::WinLoseController;
  App::AutoplayReport report;
  report.Begin(nullptr);
  // The player stands furthest along, but an opponent reached the podium first.
  auto* playerController = player->GetComponent<ActionController>();
  ASSERT_NE(playerController, nullptr);
  playerController->transform()->SetPosition(playerController->transform()->position() + Vector3{0, 0, 40});
  std::vector<ActionController*> arrivals;
  for (AIMovement* ai : ais) arrivals.push_back(ai->GetComponent<ActionController>());
  arrivals.insert(arrivals.begin() + 1, playerController);
  WinLoseController::SetCharacters(arrivals);
  WinLoseController::OnLevelEnd(false);

  int place = 0;
  std::string winner;
  report.Rank(place, winner, true);
  EXPECT_EQ(place, 2);
  auto* winnerColor = arrivals[0]->GetComponent<ColorSelector>();
  ASSERT_NE(winnerColor, nullptr);
  EXPECT_EQ(winner, App::AutoplayReport::ColorName(winnerColor->Color()));
  // A level stopped as stuck has no race end: the one furthest along leads.
  report.Rank(place, winner, false);
  EXPECT_EQ(place, 1);
}

}  // namespace
