// Path crossings in brick-test arenas: slides and trampolines carry a character to
// the stage ahead and lay its bricks there; ladders are climbed rung by rung and
// change the stage only once the climb is over.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/anim/components/Animator.h"
#include "game/core/Actions.h"
#include "game/passables/StageProgression.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/publisher/LocalChannel.h"
#include "game/publisher/Platform.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/fx/Taptic.h"
#include "tests/game/passables/CrossingStage.h"

using namespace Engine;
using Zelvan::Core::ActionSchduler;
using Zelvan::Core::ActionType;

namespace {

// Shared steps for crossing tests. The stages are built first because crossings are placed by
// stage index, and the player is put in front of the crossing last, since it walks as soon as
// frames run.
class PathCrossingTest : public TestSupport::CrossingTest {
 protected:
  // Lays out one stage per position and starts the level. The list must not be empty, because the
  // first entry is written without a check.
  void BuildStages(std::vector<Vector3> at) {
    Layout l;
    // The size is read here, before the positions are moved into the layout below; after that move
    // the vector can no longer be relied on.
    l.spots = std::vector<int>(at.size(), 60);
    l.spots[0] = 130;  // the first stage lays six characters' bricks
    l.stagePositions = std::move(at);
    l.groundSize = {20, 1, 20};
    Build(l);
    StartLevel();
  }
  // Gives None when no action is running, so a wait can poll it on each check without testing for
  // null. The character itself must carry a scheduler.
  ActionType Running(GameObject* c) const {
    auto* a = c->GetComponent<ActionSchduler>()->CurrentAction();
    return a ? a->Type() : ActionType::None;
  }
  // The player in front of a crossing at stage 0, walking up +z by its joystick.
  void WalkPlayerFrom(Vector3 at) {
    // Runs no frame itself. The stick stays pushed forward afterwards, so a test that wants the
    // player to stop or turn back has to set the input again.
    Teleport(player, at);
    player->transform()->SetRotation(Quaternion::identity());
    Stick()->SetInputForTests({0, 1});
  }
};

// One crossing with the stage it leads to and the expected landing point. PrintTo makes a failing
// case show its prefab path instead of raw bytes.
struct CarryCase {
  const char* prefab;
  Vector3 secondStage;
  Vector3 landing;
  friend void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.prefab; }
};

class PathCarryTest : public PathCrossingTest, public ::testing::WithParamInterface<CarryCase> {};

// Waits for capture by the path and then for free movement again, so the stage index and the
// position are read only once the ride is over.
TEST_P(PathCarryTest, ThePathCarriesThePlayerToTheStageAheadAndLaysItsBricksThere) {
  const CarryCase c = GetParam();
  BuildStages({{0, 0, 0}, c.secondStage});
  ASSERT_NE(Place(c.prefab, 0, {8, 0, 6}), nullptr);
  WalkPlayerFrom({8, 0, 3});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::PathFollowMovement; }, 120));
  // Released as soon as the path has the player. Otherwise it would walk on after landing and
  // could leave the one unit allowed around the landing z.
  Stick()->SetInputForTests({});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::FreeMovement; }, 300));
  EXPECT_EQ(StageOf(player)->stageIndex, 1);
  Vector3 p = player->transform()->position();
  EXPECT_NEAR(p.y, c.landing.y, 0.3f);
  EXPECT_NEAR(p.z, c.landing.z, 1.0f);
  // Further frames show that the height holds after the landing, so the player rests on ground
  // there and does not merely pass through that height.
  rt().RunFrames(30);
  EXPECT_NEAR(player->transform()->position().y, c.landing.y, 0.3f) << "stands on the stage ahead";
  EXPECT_EQ(LyingOn(player, 1), 20);
  EXPECT_EQ(LyingOn(player, 0), 0);
}

// One crossing leads down and one up. In both, the landing height equals that of the second stage,
// and the landing z is 8 less than the stage's: 22 - 8 = 14 and 24 - 8 = 16.
INSTANTIATE_TEST_SUITE_P(SlideAndTrampoline, PathCarryTest,
                         ::testing::Values(CarryCase{"prefabs/crossings/Slide.json", {0, -2, 22}, {8, -2, 14}},
                                           CarryCase{"prefabs/crossings/Trampoline.json", {0, 3, 24}, {8, 3, 16}}));

// The trampoline physically leads to the third stage, while the second stands aside at x = 40.
// Starting from index 0 with an amount of 2, the player must end at index 2, and the stage passed
// over must get none of its bricks.
TEST_F(PathCrossingTest, AStagePassAmountOfTwoLaysTheBricksTwoStagesAhead) {
  BuildStages({{0, 0, 0}, {40, 3, 0}, {0, 3, 24}});
  GameObject* t = Place("prefabs/crossings/Trampoline.json", 0, {8, 0, 6});
  ASSERT_NE(t, nullptr);
  // Authored before the crossing starts: a fresh copy with the field set.
  Runtime::DestroyImmediate(t);
  Prefab prefab = Runtime::LoadPrefab("prefabs/crossings/Trampoline.json");
  GameObject* two = Runtime::Instantiate(prefab, areas[0]->transform());
  two->transform()->SetLocalPosition({8, 0, 6});
  two->GetComponent<Zelvan::Entity::Passables::PassablePath>()->stagePassAmount = 2;
  two->GetComponent<Zelvan::Entity::Passables::PassablePath>()->StagePassAmount(2);
  rt().RunFrames(1);
  WalkPlayerFrom({8, 0, 3});
  // Waits for any change of stage rather than for index 2, so a wrong step to stage 1 ends the
  // wait at once and the next line reports the index that was reached.
  ASSERT_TRUE(RunUntil([&] { return StageOf(player)->stageIndex != 0; }, 300));
  EXPECT_EQ(StageOf(player)->stageIndex, 2);
  rt().RunFrames(5);
  EXPECT_EQ(LyingOn(player, 2), 20);
  EXPECT_EQ(LyingOn(player, 1), 0);
}

// The counter is read after the capture, so whatever the entry added is already in the baseline.
// The whole ride up to free movement must then leave it unchanged. Comparing with a baseline also
// keeps impulses from before the capture out of the result.
TEST_F(PathCrossingTest, ThePlayersHeavyImpulseComesOncePerEntryNotEveryPhysicsStep) {
  BuildStages({{0, 0, 0}, {0, 3, 24}});
  ASSERT_NE(Place("prefabs/crossings/Trampoline.json", 0, {8, 0, 6}), nullptr);
  Zelvan::Fx::Taptic::tapticOn = true;
  WalkPlayerFrom({8, 0, 3});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::PathFollowMovement; }, 120));
  int atCapture = Zelvan::Fx::Taptic::impulseCount;
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::FreeMovement; }, 300));
  EXPECT_EQ(Zelvan::Fx::Taptic::impulseCount, atCapture);
}

// Every ladder test starts with two stages and a ladder on the first one. A fatal failure in SetUp
// makes GoogleTest skip the test body, so the bodies can rely on the ladder being there.
class LadderTest : public PathCrossingTest {
 protected:
  void SetUp() override {
    PathCrossingTest::SetUp();
    BuildStages({{0, 0, 0}, {0, 3, 18.3f}});
    ladder = Place("prefabs/crossings/Ladder.json", 0, {8, 0, 8});
    ASSERT_NE(ladder, nullptr);
  }
  // Hands the player bricks and runs a few frames before counting them. The exact match holds only
  // if the player had none before. A failed assertion here leaves just this helper; the calling
  // test goes on.
  void Give(int bricks) {
    HandlerOf(player)->AddHackyCollectible(bricks);
    rt().RunFrames(3);
    ASSERT_EQ(HandlerOf(player)->ballCount(), bricks);
  }
  GameObject* ladder = nullptr;
};

// Follows the climb through its phases: captured with Climb set, waiting at the top with ClimbEdge
// set, then free. The stage index must stay 0 through the first two and become 1 only with the
// third.
TEST_F(LadderTest, ClimbedWithTheStickUpItFinishesOnlyAfterTheClimbEdgeClipAndThenChangesTheStage) {
  Give(6);
  WalkPlayerFrom({8, 0, 4});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::PathFollowMovement; }, 120));
  auto* animator = player->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->GetBool("Climb"));
  EXPECT_EQ(StageOf(player)->stageIndex, 0) << "the foot of a ladder is not the stage ahead";
  ASSERT_TRUE(RunUntil([&] { return PathOf(player)->waitingForClimbEdge(); }, 300));
  EXPECT_EQ(StageOf(player)->stageIndex, 0);
  EXPECT_TRUE(animator->GetBool("ClimbEdge"));
  int frames = 0;
  // The comma expression counts each check before testing the action, so the count includes the
  // check that ends the wait. Divided by 60 frames per second it gives the seconds spent waiting.
  ASSERT_TRUE(RunUntil([&] { return ++frames, Running(player) == ActionType::FreeMovement; }, 120));
  float waited = static_cast<float>(frames) / 60.0f;
  // The lower bound rules out an end that cuts the clip short; the upper bound rules out an end
  // that came from the time limit.
  EXPECT_GE(waited, 0.55f) << "the clip plays out";
  EXPECT_LT(waited, PathOf(player)->climbEdgeTimeout) << "its end notice, not the time limit, ended it";
  EXPECT_EQ(StageOf(player)->stageIndex, 1);
  EXPECT_FALSE(animator->GetBool("ClimbEdge"));
  // Each painted rung costs one brick: 6 given, 4 rungs, 2 left.
  EXPECT_EQ(HandlerOf(player)->ballCount(), 2) << "four rungs painted";
  rt().RunFrames(5);
  EXPECT_EQ(LyingOn(player, 1), 20);
}

// The counterpart of the test above. With the animator disabled only the time limit can end the
// wait, so the measured time must match it to within 0.05 s, which is three frames.
TEST_F(LadderTest, WithoutTheClimbEdgeNoticeTheClimbStillEndsAfterItsTimeLimit) {
  Give(6);
  player->GetComponent<Animator>()->SetEnabled(false);  // no clip plays, no notice comes
  WalkPlayerFrom({8, 0, 4});
  ASSERT_TRUE(RunUntil([&] { return PathOf(player)->waitingForClimbEdge(); }, 300));
  int frames = 0;
  ASSERT_TRUE(RunUntil([&] { return ++frames, Running(player) == ActionType::FreeMovement; }, 200));
  EXPECT_NEAR(static_cast<float>(frames) / 60.0f, PathOf(player)->climbEdgeTimeout, 0.05f);
  EXPECT_EQ(StageOf(player)->stageIndex, 1);
}

TEST_F(LadderTest, PushingDownAfterDistanceOneUntilBelowATenthAbandonsTheClimb) {
  Give(6);
  WalkPlayerFrom({8, 0, 4});
  // The climb has to be well past distance one before the stick is reversed, or the test would not
  // reach the case it is named for.
  ASSERT_TRUE(RunUntil([&] { return PathOf(player)->distanceTravelled > 1.5f; }, 200));
  Stick()->SetInputForTests({0, -1});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::FreeMovement; }, 200));
  // An abandoned climb leaves everything as it was before: same stage, Climb cleared, and the
  // player back at ground height.
  EXPECT_EQ(StageOf(player)->stageIndex, 0);
  EXPECT_GE(PathOf(player)->distanceTravelled, 0.0f) << "never below the foot";
  EXPECT_FALSE(player->GetComponent<Animator>()->GetBool("Climb"));
  EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.2f);
}

// Give is not called, so the player has nothing to paint the first rung with. The test then tries
// the stick up, almost centred and down; only down may move the climber.
TEST_F(LadderTest, WithoutBricksTheFirstRungHoldsTheClimberWhoCanStillClimbDownAndLeave) {
  WalkPlayerFrom({8, 0, 4});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::PathFollowMovement; }, 120));
  rt().RunFrames(10);
  float held = PathOf(player)->distanceTravelled;
  rt().RunFrames(60);
  EXPECT_LT(held, 0.5f) << "held by the first rung";
  // Exact equality is intended: a held climber's distance must not change at all during the 60
  // frames, not even by a small drift.
  EXPECT_EQ(PathOf(player)->distanceTravelled, held);
  EXPECT_NE(PathOf(player)->markedStopPoint, Vector3::zero());
  Stick()->SetInputForTests({0, 0.005f});  // a creeping speed of 0.05 is held too
  rt().RunFrames(60);
  EXPECT_EQ(PathOf(player)->distanceTravelled, held);
  Stick()->SetInputForTests({0, -1});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::FreeMovement; }, 60));
  // Not captured again while it stays at the foot; it walks away freely.
  rt().RunFrames(30);
  EXPECT_EQ(Running(player), ActionType::FreeMovement);
  EXPECT_LT(player->transform()->position().z, 6.5f);
  EXPECT_NEAR(player->transform()->position().x, 8.0f, 0.5f);
}

// No stick drives this character, so leaving the ladder must be its own doing. One finish within
// the 60 frames, with free movement at their end, rules out both staying held and being caught a
// second time.
TEST_F(LadderTest, AnAIWithNoBricksHeldByARungClimbsBackDownByItselfAndIsNotCapturedAgain) {
  GameObject* ai = characters[1];
  auto* path = PathOf(ai);
  ASSERT_NE(path, nullptr);
  int finished = 0;
  struct Counter : Behaviour {
    int* n = nullptr;
    void Count() { ++*n; }
  };
  auto* counter = ai->AddComponent<Counter>();
  counter->n = &finished;
  path->OnPathFinished.Subscribe(counter, &Counter::Count);
  Teleport(ai, {8, 0, 7.0f});
  rt().RunFrames(60);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Running(ai), ActionType::FreeMovement);
  EXPECT_EQ(StageOf(ai)->stageIndex, 0);
  EXPECT_NEAR(ai->transform()->position().y, 0.0f, 0.2f);
}

}  // namespace

namespace {

// Replaces the trampoline's path with one that ends 4 below its start, level with the second
// stage, and watches the speed on the way down.
TEST_F(PathCrossingTest, ATrampolineArcDippingFarBelowItsStartKeepsAFiniteSpeed) {
  BuildStages({{0, 0, 0}, {0, -4, 26}});
  GameObject* t = Place("prefabs/crossings/Trampoline.json", 0, {8, 0, 6});
  auto* path = t->GetComponentInChildren<Engine::PathCreator>();
  Engine::BezierPathData dip;
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, -2, 3), Vector3(0, -4, 6), Vector3(0, -4, 10)})
    dip.anchors.push_back({p, {}, {}, false, false});
  ASSERT_TRUE(path->SetPath(dip));
  // A stop point left from an earlier ladder never freezes a later path.
  PathOf(player)->SetMarkedStopPoint({8, 0.5f, 6});
  WalkPlayerFrom({8, 0, 3});
  ASSERT_TRUE(RunUntil([&] { return Running(player) == ActionType::PathFollowMovement; }, 120));
  // The speed is checked at every poll, so one bad value in the middle of the ride is caught. It
  // uses EXPECT because GoogleTest's fatal assertions cannot be used in a lambda that returns a
  // value.
  ASSERT_TRUE(RunUntil(
      [&] {
        EXPECT_TRUE(std::isfinite(PathOf(player)->finalSpeed));
        return Running(player) == ActionType::FreeMovement;
      },
      300));
  EXPECT_NEAR(player->transform()->position().y, -4.0f, 0.3f);
  EXPECT_EQ(StageOf(player)->stageIndex, 1);
}

}  // namespace

namespace {

// The player's place is one more than arrivedBefore: 2 before it makes it third. speedup is the
// remote parameter as text, and the last two numbers are how often each offer must be raised.
struct OfferCase {
  int level;
  int arrivedBefore;
  const char* speedup;
  int speedOffers, firstOffers;
  friend void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << "level " << c.level << ", " << c.arrivedBefore << " before, speedup " << c.speedup;
  }
};

class OfferTest : public PathCrossingTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, ThePlayersArrivalOffersTheBoostItsPlaceAndLevelCallFor) {
  const OfferCase c = GetParam();
  Zelvan::Save::SaveSystem::Level(c.level);
  // The parameter has to be in the settings before the fetch, and the fetch answers only in a
  // later frame, hence the frame run before the stages are built.
  Quilm::LocalChannel::Get().settings().remoteParams = {{"speedup", c.speedup}};
  Quilm::Platform::GetGameConfigs([](bool) {}, 2);
  rt().Frame(1.0f / 60);
  Zelvan::Core::GameManager::gameParam() = GameParamData();
  BuildStages({{0, 0, 0}, {0, 3, 24}});
  ASSERT_NE(Place("prefabs/crossings/Trampoline.json", 0, {8, 0, 6}), nullptr);
  // Set after the stages are built and before the player walks, so that its own arrival is counted
  // on top of it.
  if (c.arrivedBefore) TestSupport::CrossingTest::StageHandler::stagePassedInfos[1] = c.arrivedBefore;
  int speed = 0, first = 0;
  // Both events are static and outlive the player, so the listener unsubscribes when destroyed.
  // Without that, a later test raising them would call into a dead object.
  struct Listener : Behaviour {
    int *s = nullptr, *f = nullptr;
    void Speed() { ++*s; }
    void First() { ++*f; }
    void OnDestroy() override {
      Zelvan::Entity::Passables::PlayerPassableHandler::OnOfferSpeedBoost.UnsubscribeAll(this);
      Zelvan::Entity::Passables::PlayerPassableHandler::OnOfferFirstToPlatform.UnsubscribeAll(this);
    }
  };
  auto* l = player->AddComponent<Listener>();
  l->s = &speed;
  l->f = &first;
  using Zelvan::Entity::Passables::PlayerPassableHandler;
  PlayerPassableHandler::OnOfferSpeedBoost.Subscribe(l, &Listener::Speed);
  PlayerPassableHandler::OnOfferFirstToPlatform.Subscribe(l, &Listener::First);
  WalkPlayerFrom({8, 0, 3});
  // The wait ends on the stage change itself, so the offers must have been raised by the time the
  // new index is visible.
  ASSERT_TRUE(RunUntil([&] { return StageOf(player)->stageIndex == 1; }, 300));
  EXPECT_EQ(speed, c.speedOffers);
  EXPECT_EQ(first, c.firstOffers);
}

// No case expects both offers. Comparing the second and third cases shows the effect of place at
// level 0: first gets nothing, second gets the speed boost.
INSTANTIATE_TEST_SUITE_P(Arrivals, OfferTest,
                         ::testing::Values(OfferCase{4, 2, "0", 0, 1},     // third, boost offer off
                                           OfferCase{0, 0, "15", 0, 0},    // first, level 0
                                           OfferCase{0, 1, "15", 1, 0},    // second, level 0: no video needed
                                           OfferCase{3, 0, "15", 0, 1}));  // first in a later level

}  // namespace
