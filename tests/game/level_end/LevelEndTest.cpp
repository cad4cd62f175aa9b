// The real first level, headless: who reaches the finish, who falls, and what the
// podium, the win/lose controller and the saved record make of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Joystick.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Collider.h"
#include "engine/ui/Text.h"
#include "game/ai/AIHackHandler.h"
#include "game/ai/TargetFinder.h"
#include "game/bricks/Arena.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/ai/ReviveEvents.h"
#include "game/level_end/AILevelEndBehaviour.h"
#include "game/level_end/BonusLevelEndBehaviour.h"
#include "game/level_end/UIBonusTimer.h"
#include "game/level_end/EndCanvas.h"
#include "game/level_end/WinObjectHandler.h"
#include "game/level_end/EndPassableHolder.h"
#include "game/level_end/LevelEndArena.h"
#include "game/level_end/PlayerLevelEndBehaviour.h"
#include "game/level_end/ReviveCanvas.h"
#include "game/level_end/StandingHolder.h"
#include "game/level_end/WinLoseController.h"
#include "game/publisher/PlayerGAHandler.h"
#include "game/ui/PlayerCanvasHandler.h"
#include "game/ui/UIManager.h"
#include "game/level_end/FinalStageDecor.h"
#include "game/bricks/ColorPalette.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/Material.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Controllers::Playables::ActionController;
using Zelvan::Controllers::UI::WinLoseController;
using Zelvan::Entity::Environment::LevelEnd::AILevelEndBehaviour;
using Zelvan::Entity::Environment::LevelEnd::LevelEndArena;
using Zelvan::Entity::Environment::LevelEnd::LevelEndBehaviourBase;
using Zelvan::Entity::Environment::LevelEnd::PlayerLevelEndBehaviour;
using Zelvan::Entity::Environment::LevelEnd::StandingHolder;
using Zelvan::Save::SaveSystem;

namespace {

class LevelEndTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    token_ = WinLoseController::OnLevelFinish.Subscribe([this](bool won) { results.push_back(won); });
  }
  void TearDown() override {
    ReviveCanvas::videoReady = false;
    WinLoseController::OnLevelFinish.Unsubscribe(token_);
    GameTest::TearDown();
  }
  // Boots into the saved level and starts the race.
  void Start(int level = 0, int variant = 0) {
    SaveSystem::Level(level);
    if (variant != 0) {
      // The variant is read in debug runs only: started with --debug, and the level
      // scene says it is one.
      Zelvan::Core::GameManager::AllowDebug(true);
      UseAssetCopy();
      std::string path = (temp.path() / "assets/scenes/Level1.json").string();
      std::string text = TestSupport::ReadFile(path);
      size_t at = text.find("\"isDebug\": false");
      if (at != std::string::npos) text.replace(at, 17, "\"isDebug\": true ");
      ASSERT_NE(text.find("\"isDebug\": true"), std::string::npos);
      TestSupport::WriteFile(path, text);
      SaveSystem::NewGame(variant);
    }
    ASSERT_TRUE(BootToLevel());
    rt().RunFrames(3);
    StartLevel();  // as the start screen's tap: the in-game canvas and its joystick come on
    rt().RunFrames(2);
    auto* root = Runtime::FindObjectOfType<Zelvan::Controllers::Playables::AIHackHandler>(true);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < root->transform()->childCount(); ++i)
      characters.push_back(root->transform()->GetChild(i)->gameObject());
    ASSERT_EQ(characters.size(), 6u);
    player = characters[0];
    ASSERT_NE(player->GetComponent<PlayerLevelEndBehaviour>(), nullptr);
    stick = Runtime::FindObjectOfType<Joystick>();
    ASSERT_NE(stick, nullptr);
    finalStage = FindFinal();
    ASSERT_NE(finalStage, nullptr);
    startLevel = SaveSystem::Level();
  }
  Transform* FindFinal() const {
    auto* arena = Runtime::FindObjectOfType<Arena>();
    if (!arena) return nullptr;
    for (int i = 0; i < arena->transform()->childCount(); ++i) {
      Transform* c = arena->transform()->GetChild(i);
      const std::string& n = c->gameObject()->name();
      if (n.size() > 6 && n.compare(n.size() - 6, 6, "_Final") == 0) return c;
    }
    return nullptr;
  }
  // A point on the final stage, in its space (ground top at y 0, depth 12).
  Vector3 OnFinal(float x, float z) const { return finalStage->TransformPoint({x, 0.05f, z}); }
  static void Teleport(GameObject* c, Vector3 p) {
    auto* cc = c->GetComponent<CharacterController>();
    bool on = cc && cc->enabled();
    if (cc) cc->SetEnabled(false);
    c->transform()->SetPosition(p);
    if (cc && on) cc->SetEnabled(true);
  }
  // Holds the joystick straight ahead until pred holds.
  template <class P>
  bool DriveUntil(P pred, int maxFrames) {
    for (int i = 0; i < maxFrames && !pred(); ++i) {
      stick->SetInputForTests({0, 1});
      rt().Frame(1.0f / 60);
    }
    stick->SetInputForTests({});
    return pred();
  }
  bool Ended() const { return !results.empty(); }
  Transform* StandRef(int i) const { return StandingHolder::_standingStages[static_cast<size_t>(i)]->refTransform(); }

  std::vector<GameObject*> characters;
  GameObject* player = nullptr;
  Joystick* stick = nullptr;
  Transform* finalStage = nullptr;
  std::vector<bool> results;
  int startLevel = 0;
  EventToken token_;
};

TEST_F(LevelEndTest, AJoystickDrivenPlayerFirstOnThePodiumWinsAndTheSavedLevelAdvancesOnce) {
  Start();
  Teleport(player, OnFinal(0, -5.9f));
  rt().RunFrames(2);
  ASSERT_FALSE(Ended()) << "the player starts outside the finish";
  ASSERT_TRUE(DriveUntil([&] { return LevelEndBehaviourBase::_levelEnded; }, 120));
  rt().RunUntil([&] { return Ended(); }, 120);
  ASSERT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(WinLoseController::IsSuccessful);
  EXPECT_EQ(SaveSystem::Level(), startLevel + 1);
  EXPECT_EQ(SaveSystem::PlayedLevelCount(), 1);
  rt().RunFrames(60);
  // On stand 1, numbered; the results show the player's row first.
  EXPECT_EQ(player->transform()->parent(), StandRef(0));
  EXPECT_NEAR(player->transform()->localPosition().magnitude(), 0.0f, 1e-3f);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(StandingHolder::_standingStages[static_cast<size_t>(i)]->standingText()->text, std::to_string(i + 1));
  EXPECT_EQ(WinLoseController::lastPlayerIndex(), 1);
  EXPECT_EQ(WinLoseController::lastStandings().at(1), SaveSystem::PlayerName());
  ASSERT_TRUE(UIManager::instance()->endCanvas->activeInHierarchy());
  EXPECT_FALSE(UIManager::instance()->gameCanvas->activeSelf());
  EndCanvas* end = EndCanvas::instance();
  ASSERT_NE(end, nullptr);
  WinObjectHandler* panel = end->winHandler();
  ASSERT_NE(panel, nullptr);
  ASSERT_GE(panel->objects.size(), 3u);
  EXPECT_TRUE(panel->objects[0]->IsPlayer());
  EXPECT_EQ(panel->objects[0]->playerName->text, SaveSystem::PlayerName());
  EXPECT_EQ(panel->objects[0]->playerStanding->text, "1");
  // A second arrival is ignored: the level was handed over once.
  Teleport(characters[2], OnFinal(2, 0));
  rt().RunFrames(60);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(SaveSystem::Level(), startLevel + 1);

  // The plain pay leads on to the next level's scene, where the saved level is read again.
  rt().RunFrames(130);
  panel->OnNoThanks();
  ASSERT_TRUE(rt().RunUntil(
      [&] {
        return Runtime::FindObjectOfType<Arena>() && !LevelEndBehaviourBase::_levelEnded &&
               WinLoseController::characters.empty() && activeBuildIndex() > 0;
      },
      400));
  EXPECT_EQ(SaveSystem::Level(), startLevel + 1);
}

TEST_F(LevelEndTest, APlayerFallingOffLosesAndTheSavedLevelStays) {
  Start();
  SaveSystem::PlayedLevelCount(2);
  SaveSystem::AvarageHitCount(3);
  PlayerGAHandler::playerHitCount = 7;
  auto* stage0 = dynamic_cast<Component*>(Arena::HolderAt(0));
  ASSERT_NE(stage0, nullptr);
  Teleport(player, stage0->transform()->TransformPoint({9.5f, 1.0f, 0}));  // beside the platform
  ASSERT_TRUE(rt().RunUntil([&] { return Ended(); }, 240));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(WinLoseController::IsSuccessful);
  EXPECT_EQ(SaveSystem::Level(), startLevel);
  EXPECT_EQ(SaveSystem::PlayedLevelCount(), 3);
  EXPECT_EQ(SaveSystem::AvarageHitCount(), 4) << "(7 + 3 x 2) / 3 in whole numbers";
  EXPECT_TRUE(player->GetComponent<PlayerLevelEndBehaviour>()->worked());
  // Its collider stays off: a later start of its movement does not switch it on.
  player->GetComponent<Zelvan::Actions::Movement::PlayerMovement>()->EnableMovementComponent();
  EXPECT_FALSE(player->GetComponent<CharacterController>()->enabled());
  // An answer to an offer that never opened counts for nothing after the end.
  Vector3 at = player->transform()->position();
  ReviveCanvas::OnReviveChoice.Raise(true);
  rt().RunFrames(5);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_FALSE(player->GetComponent<CharacterController>()->enabled());
  EXPECT_LT((player->transform()->position() - at).magnitude(), 1e-3f);
}

// Too late for the next stage: time stops, and 4 s of real time later the level is lost
// with time running again.
TEST_F(LevelEndTest, LateForTheNextStageLosesAfterFourRealSeconds) {
  Start();
  WinLoseController::OnLevelEnd_LateForNextStage();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  rt().RunFrames(200);
  EXPECT_TRUE(results.empty()) << "still paused";
  ASSERT_TRUE(rt().RunUntil([&] { return Ended(); }, 60));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(SaveSystem::Level(), startLevel);
}

// With an offer to show: a fall opens it once, the AI holds, the collider stays off
// while it is open, and accepting puts the player back on its last safe spot.
TEST_F(LevelEndTest, AnAcceptedReviveReturnsThePlayerToItsLastSafeSpot) {
  Start();
  ReviveCanvas::videoReady = true;
  int opened = 0, returned = 0;
  auto t1 = Zelvan::Entity::Environment::LevelEnd::PlayerReviveEvents::OnReviveScreen.Subscribe(
      [&](bool on) { opened += on; });
  auto t2 =
      Zelvan::Entity::Environment::LevelEnd::PlayerReviveEvents::OnReturnFromRevive.Subscribe([&] { ++returned; });
  auto* behaviour = player->GetComponent<PlayerLevelEndBehaviour>();
  rt().RunFrames(5);
  const Vector3 safe = behaviour->lastPositionBeforeHit;
  auto* stage0 = dynamic_cast<Component*>(Arena::HolderAt(0));
  Teleport(player, stage0->transform()->TransformPoint({9.5f, 1.0f, 0}));
  ASSERT_TRUE(rt().RunUntil([&] { return behaviour->worked(); }, 240));
  behaviour->OnFall();  // a second fall before the answer
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(player->GetComponent<CharacterController>()->enabled());
  player->GetComponent<Zelvan::Actions::Movement::PlayerMovement>()->EnableMovementComponent();
  EXPECT_FALSE(player->GetComponent<CharacterController>()->enabled()) << "off while the offer is open";
  ReviveCanvas::OnReviveChoice.Raise(true);
  ReviveCanvas::videoReady = false;
  rt().RunFrames(2);
  Zelvan::Entity::Environment::LevelEnd::PlayerReviveEvents::OnReviveScreen.Unsubscribe(t1);
  Zelvan::Entity::Environment::LevelEnd::PlayerReviveEvents::OnReturnFromRevive.Unsubscribe(t2);
  EXPECT_EQ(returned, 1);
  EXPECT_FALSE(behaviour->worked());
  EXPECT_TRUE(player->GetComponent<CharacterController>()->enabled());
  EXPECT_LT((player->transform()->position() - safe).magnitude(), 0.5f);
  EXPECT_FALSE(LevelEndBehaviourBase::_levelEnded);
  EXPECT_TRUE(results.empty());
}

TEST_F(LevelEndTest, ARevivedChoiceWithoutAnOpenOfferIsIgnored) {
  Start();
  Vector3 at = player->transform()->position();
  ReviveCanvas::OnReviveChoice.Raise(false);  // would end the level as lost
  ReviveCanvas::OnReviveChoice.Raise(true);
  rt().RunFrames(30);
  EXPECT_FALSE(LevelEndBehaviourBase::_levelEnded);
  EXPECT_TRUE(results.empty());
  EXPECT_LT((player->transform()->position() - at).magnitude(), 0.5f);
}

TEST_F(LevelEndTest, AnOpponentFirstOnThePodiumLosesTheLevel) {
  Start();
  GameObject* ai = characters[3];
  Teleport(ai, OnFinal(0, 0));
  ASSERT_TRUE(rt().RunUntil([&] { return Ended(); }, 120));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(SaveSystem::Level(), startLevel);
  rt().RunFrames(60);
  EXPECT_EQ(ai->transform()->parent(), StandRef(0));
  EXPECT_EQ(WinLoseController::characters[0].get(), ai->GetComponent<ActionController>());
  // The player, ranked below, gets its place in the standings.
  EXPECT_GT(WinLoseController::lastPlayerIndex(), 1);
  EXPECT_EQ(WinLoseController::lastStandings().count(1), 1u);
}

// No teleport: the opponents race on their own, and the first of them to land on the
// final stage runs on into the finish, so a level the player never plays still ends.
TEST_F(LevelEndTest, OpponentsRacingOnTheirOwnEndTheLevelWhileThePlayerStands) {
  Start();
  ASSERT_TRUE(rt().RunUntil([&] { return Ended(); }, 60 * 180));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(SaveSystem::Level(), startLevel);
}

TEST_F(LevelEndTest, AFallingOpponentLeavesTheRaceByItselfAndTheRaceGoesOn) {
  Start();
  int fell = 0, kicked = 0;
  auto t1 = AILevelEndBehaviour::FellItsef.Subscribe([&](Color) { ++fell; });
  auto t2 = AILevelEndBehaviour::OnPlayerKickOut.Subscribe([&] { ++kicked; });
  auto* stage0 = dynamic_cast<Component*>(Arena::HolderAt(0));
  Teleport(characters[1], stage0->transform()->TransformPoint({-9.5f, 1.0f, 0}));
  rt().RunUntil([&] { return !characters[1]->activeSelf(); }, 240);
  AILevelEndBehaviour::FellItsef.Unsubscribe(t1);
  AILevelEndBehaviour::OnPlayerKickOut.Unsubscribe(t2);
  EXPECT_FALSE(characters[1]->activeSelf());
  EXPECT_EQ(fell, 1);
  EXPECT_EQ(kicked, 0);
  EXPECT_FALSE(LevelEndBehaviourBase::_levelEnded);
  EXPECT_TRUE(results.empty());
}

// Standings hold places 1 to 3 and the player's own when it is worse.
TEST_F(LevelEndTest, StandingsByPlaceAddThePlayersPlaceWhenItIsFourthOrWorse) {
  Start();
  // z order: AI5, AI4, AI3, AI2, the player, AI1.
  const int zOf[6] = {10, 5, 11, 12, 13, 14};
  std::vector<ActionController*> order;
  for (size_t i = 0; i < characters.size(); ++i) {
    Teleport(characters[i], {static_cast<float>(i), 0.05f, static_cast<float>(zOf[i])});
    order.push_back(characters[i]->GetComponent<ActionController>());
  }
  WinLoseController::SortByZ(order);
  int playerIndex = 0;
  auto standings = WinLoseController::BuildStandings(order, false, playerIndex);
  EXPECT_EQ(playerIndex, 5);
  ASSERT_EQ(standings.size(), 4u);
  // Each by the name its tag shows.
  auto tagOf = [](GameObject* c) { return c->GetComponentInChildren<Zelvan::UI::PlayerCanvasHandler>(true)->Nick(); };
  EXPECT_FALSE(tagOf(characters[5]).empty());
  EXPECT_EQ(standings.at(1), tagOf(characters[5]));
  EXPECT_EQ(standings.at(3), tagOf(characters[3]));
  EXPECT_EQ(standings.at(5), SaveSystem::PlayerName());
  EXPECT_EQ(standings.count(4), 0u);
}

// The arrival takes place 1 even when somebody stands further along; equal z keeps
// the order the characters were found in.
TEST_F(LevelEndTest, RankingSwapsTheArrivalFirstAndKeepsTheFoundOrderOnTies) {
  Start();
  for (size_t i = 0; i < characters.size(); ++i) Teleport(characters[i], {static_cast<float>(i) * 2 - 5, 0.05f, 10});
  std::vector<ActionController*> order = StandingHolder::Rank(characters[3]);
  std::vector<GameObject*> got;
  for (auto* a : order) got.push_back(a->gameObject());
  std::vector<GameObject*> want{characters[3], characters[1], characters[2],
                                characters[0], characters[4], characters[5]};
  EXPECT_EQ(got, want);
  Teleport(characters[5], {5, 0.05f, 14});
  order = StandingHolder::Rank(characters[0]);
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[0]->gameObject(), characters[0]);
  EXPECT_EQ(order[1]->gameObject(), characters[5]);
}

// Two stands, six characters (one of them fallen earlier but among the best): two
// are carried onto stands, the fallen one comes back for its own, and all six are
// handed to the win/lose controller. The podium's order is not re-sorted by z while
// the finishers fly to their stands.
TEST_F(LevelEndTest, TwoStandsCarryTheBestTwoAndTheRankingIsNotResortedByZ) {
  Start();
  ASSERT_EQ(StandingHolder::_standingStages.size(), 3u);
  Runtime::DestroyImmediate(StandingHolder::_standingStages[2]->gameObject());
  StandingHolder::_standingStages.pop_back();
  GameObject* fallen = characters[2];
  fallen->GetComponent<CharacterController>()->SetEnabled(false);
  fallen->transform()->SetPosition(finalStage->TransformPoint({20, 0, 30}));  // far along z, off the course
  fallen->SetActive(false);
  Teleport(player, OnFinal(0, -5.9f));
  ASSERT_TRUE(DriveUntil([&] { return LevelEndBehaviourBase::_levelEnded; }, 120));
  ASSERT_TRUE(rt().RunUntil([&] { return Ended(); }, 120));
  EXPECT_EQ(results, std::vector<bool>{true});
  ASSERT_EQ(WinLoseController::characters.size(), 6u);
  EXPECT_EQ(WinLoseController::characters[0]->gameObject(), player) << "the winner stays first";
  EXPECT_EQ(WinLoseController::characters[1]->gameObject(), fallen);
  EXPECT_EQ(WinLoseController::lastPlayerIndex(), 1);
  rt().RunFrames(60);
  EXPECT_TRUE(fallen->activeSelf());
  EXPECT_EQ(player->transform()->parent(), StandRef(0));
  EXPECT_EQ(fallen->transform()->parent(), StandRef(1));
  int onStands = 0;
  for (GameObject* c : characters)
    if (c->transform()->parent() == StandRef(0) || c->transform()->parent() == StandRef(1)) ++onStands;
  EXPECT_EQ(onStands, 2);
}

// Variant 2: the end passable with its cubes stays and the podium goes. Crossing its
// strip fades the staircase and lights the floor areas stepped on; a player without
// bricks drops through the staircase's foot into the first cube, which ends the level;
// cubes passed during the stop only raise the multiplier; an AI reaching the end
// passable after the player, before or after the cube, does not turn the win into a loss.
TEST_F(LevelEndTest, VariantTwoCubesEndTheLevelOnceAndALateOpponentChangesNothing) {
  using namespace Zelvan::Entity::Environment::LevelEnd;
  Start(0, 2);
  rt().RunFrames(1);
  EXPECT_EQ(Runtime::FindObjectOfType<StandingHolder>(), nullptr);
  ASSERT_NE(Runtime::FindObjectOfType<Zelvan::Entity::Environment::LevelEnds::EndPassableHolder>(), nullptr);
  auto* fade = Runtime::FindObjectOfType<EndPassableColorSetter>();
  ASSERT_NE(fade, nullptr);
  EXPECT_FALSE(fade->worked);
  bool stair = false;
  auto t = PlayerLevelEndBehaviour::OnStairStart.Subscribe([&](bool on) { stair = on; });
  Teleport(player, OnFinal(0, -5.9f));
  rt().RunFrames(4);
  // The tiles stepped on bounce as they light; the others stay flat.
  EXPECT_GT(finalStage->Find("Areas/Area2/Tile")->localScale().y, 1.2f);
  EXPECT_EQ(finalStage->Find("Areas/Area1/Tile")->localScale().y, 1.0f);
  ASSERT_TRUE(DriveUntil([&] { return stair; }, 60));
  EXPECT_TRUE(fade->worked);
  // An opponent reaching the end passable behind the player ends nothing.
  Teleport(characters[4], OnFinal(3.5f, -5));
  rt().RunFrames(3);
  EXPECT_FALSE(LevelEndBehaviourBase::_levelEnded);
  EXPECT_TRUE(characters[4]->activeSelf());
  ASSERT_TRUE(DriveUntil([&] { return LevelEndBehaviourBase::_levelEnded; }, 240));
  PlayerLevelEndBehaviour::OnStairStart.Unsubscribe(t);
  const int first = LevelEndBehaviourBase::lastIndex();
  EXPECT_EQ(first, 1);
  // Through the next cubes before the stop takes hold.
  for (int i = 0; i < 3; ++i) {
    Teleport(player, player->transform()->position() + Vector3(0, 0, 1.2f));
    rt().RunFrames(2);
  }
  EXPECT_GT(LevelEndBehaviourBase::lastIndex(), first);
  ASSERT_TRUE(rt().RunUntil([&] { return Ended(); }, 120));
  Teleport(characters[4], OnFinal(0, -5));
  rt().RunFrames(90);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(WinLoseController::IsSuccessful);
  EXPECT_EQ(SaveSystem::Level(), startLevel + 1);

  // The staircase faded to the player's colour, transparent; the floor areas the
  // player crossed at x = 0 (the second and third) and the one the opponent was put
  // down on (the fourth) lit up, the first not.
  const Color mine = player->GetComponent<ColorSelector>()->Color();
  Transform* step = finalStage->Find("Staircase/Step5/Brick");
  ASSERT_NE(step, nullptr);
  const Color faded = step->GetComponent<MeshRenderer>()->material()->color();
  EXPECT_NEAR(faded.r, mine.r, 1e-3f);
  EXPECT_NEAR(faded.g, mine.g, 1e-3f);
  EXPECT_NEAR(faded.a, 0.0f, 1e-3f);
  std::vector<bool> lit;
  for (int i = 1; i <= 4; ++i) {
    Transform* tile = finalStage->Find("Areas/Area" + std::to_string(i) + "/Tile");
    ASSERT_NE(tile, nullptr);
    lit.push_back(tile->GetComponent<EndStageAreaChanger>()->changed);
  }
  EXPECT_EQ(lit, (std::vector<bool>{false, true, true, true}));
  EXPECT_NE(finalStage->Find("Areas/Area2/Tile")->GetComponent<MeshRenderer>()->material()->color(),
            finalStage->Find("Areas/Area1/Tile")->GetComponent<MeshRenderer>()->material()->color());
}

TEST_F(LevelEndTest, TheMultiplierAndTheEndFlagResetWithTheNextLevel) {
  Start();
  LevelEndBehaviourBase::lastIndex(4);
  LevelEndBehaviourBase::_levelEnded = true;
  Zelvan::Core::GameManager::Restart();
  ASSERT_TRUE(rt().RunUntil(
      [&] {
        return activeBuildIndex() > 0 && Runtime::FindObjectOfType<Arena>() && !LevelEndBehaviourBase::_levelEnded;
      },
      400));
  EXPECT_EQ(LevelEndBehaviourBase::lastIndex(), 0);
}

TEST_F(LevelEndTest, EveryStageAndCrossingHasAFallOutZoneUnderIt) {
  Start();
  auto* arena = Runtime::FindObjectOfType<Arena>();
  ASSERT_NE(arena, nullptr);
  std::vector<BoxCollider*> boxes;
  arena->GetComponentsInChildren(boxes, true);
  int zones = 0;
  for (BoxCollider* b : boxes) zones += b->gameObject()->name() == "FallOut" && b->gameObject()->tag() == "LevelEnd";
  // Guide0: three stages and the final, three bridges out of each of the three.
  EXPECT_EQ(zones, 13);
  for (int i = 0; i < 3; ++i) {
    auto* stage = dynamic_cast<Component*>(Arena::HolderAt(i));
    Transform* zone = stage->transform()->Find("FallOut");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->gameObject()->tag(), "LevelEnd");
    EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger);
    EXPECT_LT(zone->position().y, stage->transform()->position().y - 1);
    Transform* crossings = stage->transform()->Find("Crossings");
    ASSERT_NE(crossings, nullptr);
    ASSERT_EQ(crossings->childCount(), 3);
    for (int k = 0; k < crossings->childCount(); ++k) {
      Transform* bridgeZone = crossings->GetChild(k)->Find("FallOut");
      ASSERT_NE(bridgeZone, nullptr) << crossings->GetChild(k)->gameObject()->name();
      EXPECT_EQ(bridgeZone->gameObject()->tag(), "LevelEnd");
      EXPECT_LT(bridgeZone->position().y, stage->transform()->position().y - 1);
    }
  }
}

// A bridge's "Bridge" trigger tells an opponent on it that it is building.
TEST_F(LevelEndTest, AnOpponentOnABridgeTouchesItsBridgeTrigger) {
  Start();
  auto* stage0 = dynamic_cast<Component*>(Arena::HolderAt(0));
  Transform* bridge = stage0->transform()->Find("Crossings/Bridge0");
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->gameObject()->tag(), "Bridge");
  GameObject* ai = characters[2];
  auto* finder = ai->GetComponent<Zelvan::Utility::TargetFinder>();
  ASSERT_NE(finder, nullptr);
  // Idle and collecting: only the trigger can make it build.
  finder->SetTarget(nullptr, Zelvan::Utility::TargetFinder::Status::Collecting);
  rt().RunFrames(2);
  EXPECT_EQ(finder->status(), Zelvan::Utility::TargetFinder::Status::Collecting);
  Teleport(ai, bridge->TransformPoint({0, 1.0f, 2.0f}));
  EXPECT_TRUE(rt().RunUntil([&] { return finder->status() == Zelvan::Utility::TargetFinder::Status::Releasing; }, 5));
}

TEST_F(LevelEndTest, AnArenaWithoutAPodiumIsNamedAndItsLevelEndsAtTheLastStage) {
  UseAssetCopy();
  // Guide0 without either finish.
  std::string path = (temp.path() / "assets/prefabs/arenas/Guide0.json").string();
  nlohmann::json arena = nlohmann::json::parse(TestSupport::ReadFile(path));
  for (auto& stage : arena["children"])
    if (stage["name"] == "Guide0_Final") {
      auto& pieces = stage["children"];
      const size_t before = pieces.size();
      pieces.erase(
          std::remove_if(pieces.begin(), pieces.end(),
                         [](const nlohmann::json& c) { return c["name"] == "Podium" || c["name"] == "EndPassable"; }),
          pieces.end());
      ASSERT_EQ(pieces.size(), before - 2);
    }
  TestSupport::WriteFile(path, arena.dump(1));
  Start();
  EXPECT_TRUE(log.Contains("Arena 'Guide0' has no podium"));
  EXPECT_EQ(Runtime::FindObjectOfType<Zelvan::Entity::Environment::LevelEnd::StandingStage>(), nullptr);
  Teleport(player, OnFinal(0, 0));
  ASSERT_TRUE(rt().RunUntil([&] { return Ended(); }, 120));
  EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace

namespace {

using Zelvan::Entity::Environment::LevelEnd::BonusLevelEndBehaviour;

class BonusLevelEndTest : public TestSupport::GameTest {};

TEST_F(BonusLevelEndTest, TheCountdownEndsTheBonusLevelOnceWithItsPay) {
  SaveSystem::Level(2);
  ASSERT_TRUE(BootToLevel());
  Zelvan::Core::GameManager::LoadBonusScene();
  ASSERT_TRUE(
      rt().RunUntil([&] { return activeSceneName() == "BonusScene" && Runtime::FindObjectOfType<Arena>(); }, 400));
  rt().RunFrames(3);
  StartLevel();
  rt().RunFrames(2);
  auto* bonus = Runtime::FindObjectOfType<BonusLevelEndBehaviour>();
  ASSERT_NE(bonus, nullptr) << "the bonus player ends its level by the countdown";
  EXPECT_EQ(Runtime::FindObjectOfType<PlayerLevelEndBehaviour>(), nullptr);
  EXPECT_EQ(Runtime::FindObjectOfType<StandingHolder>(), nullptr);
  int ends = 0;
  auto t = BonusLevelEndBehaviour::OnBonusEnd.Subscribe([&](bool) { ++ends; });
  UIBonusTimer::OnTimerFinished.Raise();
  UIBonusTimer::OnTimerFinished.Raise();
  rt().RunFrames(60);
  BonusLevelEndBehaviour::OnBonusEnd.Unsubscribe(t);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(LevelEndBehaviourBase::_levelEnded);
  EXPECT_FALSE(bonus->GetComponent<CharacterController>()->enabled());
  EXPECT_EQ(BonusLevelEndBehaviour::BasePay(12, 2), 72);
  EXPECT_EQ(SaveSystem::Level(), 2) << "the bonus level does not advance the level";
}

}  // namespace
