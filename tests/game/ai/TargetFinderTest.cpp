// The target finder in the first shipped level: the collect-or-build draw, the
// growing probe that finds bricks through their pick-up triggers and stage grounds,
// the crossing a holder chooses for a colour, and the walks it gives up or keeps.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/components/CharacterController.h"
#include "game/ai/AIMovement.h"
#include "game/ai/AITarget.h"
#include "game/ai/PassableAITargetHolder.h"
#include "game/ai/TargetFinder.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/Passables.h"
#include "game/passables/StageProgression.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Actions::Movement::AIMovement;
using Zelvan::DataHolders::PassableAITargetHolderBase;
using Zelvan::Entity::AITargets::AITarget;
using Zelvan::Entity::AITargets::CharacterAITarget;
using Zelvan::Entity::AITargets::IAITarget;
using Zelvan::Entity::AITargets::PassableAITarget;
using Zelvan::Entity::Collectibles::CollectibleSpawnerBase;
using Zelvan::Entity::Collectibles::ICollectible;
using Zelvan::Entity::Collectibles::Collectors::CharacterCollectibleHandler;
using Zelvan::Entity::Passables::CharacterPassableHandler;
using Zelvan::Entity::Passables::PassableBase;
using Zelvan::Entity::Passables::PassableBridge;
using Zelvan::Utility::TargetFinder;

namespace {

// With 3 of 40 the draw has 37 values, 3 to 39, and the seven from 33 to 39 build: 7/37. From 33
// on every value builds. At 40 or more the range is empty and the answer is still to build, while
// 0, 1 and 2 never build although the range alone would give them a chance.
TEST(TargetFinderDraw, CarryingFewCollectsAndTheBuildChanceGrowsWithTheStack) {
  struct Case {
    int count, total;
    double chance;
  };
  // 40 bricks: r from [count, 40) must exceed 32.
  const Case cases[] = {{0, 40, 0},  {1, 40, 0},  {2, 40, 0},  {3, 40, 7.0 / 37}, {20, 40, 7.0 / 20},
                        {33, 40, 1}, {39, 40, 1}, {40, 40, 1}, {55, 40, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.total);
    Random::InitState(7);
    // 37000 draws put the expected count for 3 of 40 at exactly 7000. The standard deviation of
    // the measured share stays below 0.0025 for these cases, so the 0.01 tolerance is about four
    // of them; the fixed seed makes each case repeat exactly.
    const int draws = 37000;
    int builds = 0;
    for (int i = 0; i < draws; ++i) builds += TargetFinder::DrawBuild(c.count, c.total);
    EXPECT_NEAR(static_cast<double>(builds) / draws, c.chance, 0.01);
  }
}

TEST(TargetFinderDraw, TheProbeGrowsTenTimesUpTo1536By4608) {
  EXPECT_EQ(TargetFinder::ProbeHalfExtents(0), Vector3(3, 9, 3));
  EXPECT_EQ(TargetFinder::ProbeHalfExtents(1), Vector3(6, 18, 6));
  // Each attempt doubles the box: 3 * 2^9 = 1536 and 9 * 2^9 = 4608, so this holds only while
  // kProbeAttempts is 10.
  EXPECT_EQ(TargetFinder::ProbeHalfExtents(TargetFinder::kProbeAttempts - 1), Vector3(1536, 4608, 1536));
}

// Starts each test in the running first level and picks one opponent as the subject. The raw
// pointers belong to the engine's objects and are good only while that level is loaded.
class TargetFinderTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Set before the boot, because the boot reads the saved level to decide what to load.
    Zelvan::Save::SaveSystem::Level(0);
    ASSERT_TRUE(BootToLevel());
    rt().RunFrames(3);
    Zelvan::Core::GameManager::StartGame();
    rt().RunFrames(2);
    finders = Runtime::FindObjectsOfType<TargetFinder>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use ai, movement
    // and stack without checking them again.
    ASSERT_EQ(finders.size(), 5u);
    // Whichever opponent the search returns first: a test must take the colour and position from
    // ai and not assume a certain character.
    ai = finders[0];
    movement = ai->GetComponent<AIMovement>();
    stack = ai->GetComponent<CharacterCollectibleHandler>();
    ASSERT_TRUE(movement && stack);
  }
  // Every lying brick of the AI's colour on its stage.
  std::vector<ICollectible*> OwnBricks() {
    std::vector<ICollectible*> out;
    CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* b, const auto&) {
      // The two CheckAvailable overloads ask different things: the first whether the colour may
      // take the brick, with grey ones left out, the second whether it belongs to stage 0. The
      // stage is fixed, so the list is right only while the AI is on the first stage.
      if (b->OnGround() && b->CheckAvailable(ai->color(), false) && b->CheckAvailable(0)) out.push_back(b);
    });
    return out;
  }
  void Teleport(Vector3 p) {
    ai->transform()->SetPosition(p);
    // Brings the controller into line with the moved transform before the next frame runs.
    if (auto* cc = ai->GetComponent<CharacterController>()) cc->SyncPosition();
  }
  // Frames until pred holds (at most seconds of game time); the time it took, or -1.
  template <class P>
  float Until(P pred, float seconds) {
    // The condition is tested before each frame, so one that already holds returns 0 without
    // running any. The extra test after the loop catches what the last frame brought about.
    // Callers therefore check for >= 0, not > 0.
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      if (pred()) return t;
      rt().Frame(1.0f / 60);
    }
    return pred() ? seconds : -1;
  }
  // Builds a target with one walking point per position, visited in the order given. The points
  // are objects of their own and not children of the marker; the target holds them through
  // handles.
  AITarget* MakeTarget(std::vector<Vector3> points) {
    GameObject* go = GameObject::Create("Marker");
    std::vector<Handle<Transform>> ts;
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* p = GameObject::Create("P" + std::to_string(i));
      p->transform()->SetPosition(points[i]);
      ts.emplace_back(p->transform());
    }
    auto* t = go->AddComponent<CharacterAITarget>();
    t->targets = ts;
    return t;
  }

  std::vector<TargetFinder*> finders;
  TargetFinder* ai = nullptr;
  AIMovement* movement = nullptr;
  CharacterCollectibleHandler* stack = nullptr;
};

TEST_F(TargetFinderTest, TheProbeFindsAnOwnBrickThroughItsPickUpTriggerFromNearAndFromFar) {
  // The offset is added to where the AI is now. From 400 away the probe has to grow: attempt 7 has
  // a half extent of 384 and attempt 8 one of 768, which takes in the stage.
  for (Vector3 offset : {Vector3(0, 0, 0), Vector3(400, 0, 0)}) {
    SCOPED_TRACE(offset.x);
    Teleport(ai->transform()->position() + offset);
    AITarget* t = ai->GetTargetTransform("Collectible");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TargetType(), IAITarget::Type::Collectible);
    auto* brick = t->GetComponent<ICollectible>();
    ASSERT_NE(brick, nullptr);
    EXPECT_TRUE(brick->CheckAvailable(ai->color(), false));
    EXPECT_TRUE(brick->CheckAvailable(0));
  }
  EXPECT_EQ(ai->GetTargetTransform("Water"), nullptr) << "other layers never succeed";
}

TEST_F(TargetFinderTest, AnAIWhoseBricksAllLieGreyCollectsThemGrey) {
  std::vector<ICollectible*> own = OwnBricks();
  // All 20 bricks must still be lying here; one already picked up would escape the greying below
  // and weaken the check that none is left.
  ASSERT_EQ(own.size(), 20u);
  for (ICollectible* b : own) b->BecomeNotr(0, b->position(), 0);
  rt().RunFrames(120);
  // Proves that the search by colour has nothing left to find, so the target found next can come
  // only from the grey fallback.
  ASSERT_TRUE(OwnBricks().empty());
  AITarget* t = ai->GetTargetTransform("Collectible");
  ASSERT_NE(t, nullptr) << "no grey fallback";
  auto* brick = t->GetComponent<ICollectible>();
  // A grey brick still remembers the colour it started with, and that is what the fallback goes
  // by. Passing true to CheckAvailable on the next line lets grey bricks through, where OwnBricks
  // passes false.
  EXPECT_EQ(brick->StartColor(), ai->color());
  EXPECT_TRUE(brick->CheckAvailable(ai->color(), true));
}

TEST_F(TargetFinderTest, TheStageGroundsHolderChoosesEvenlyAmongEqualCrossingsAndAlwaysTheBestOne) {
  AITarget* found = ai->GetTargetTransform("Ground");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->TargetType(), IAITarget::Type::Passable);
  PassableAITargetHolderBase* holder = nullptr;
  for (auto* h : Runtime::FindObjectsOfType<PassableAITargetHolderBase>())
    if (h->LeadsFrom(0)) holder = h;
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->passables().size(), 3u);  // the first level's three bridges
  std::map<AITarget*, int> chosen;
  Random::InitState(3);
  // With three equal crossings each expects 1000 of 3000 draws with a standard deviation of about
  // 26, so the tolerance of 100 is nearly four of them.
  for (int i = 0; i < 3000; ++i) ++chosen[holder->GetBestOptionUpToColor(ai->color())];
  ASSERT_EQ(chosen.size(), 3u);
  for (auto& [t, n] : chosen) EXPECT_NEAR(n, 1000, 100) << t->name();

  // One step painted in the AI's colour puts that bridge ahead.
  AITarget* second = holder->passables()[1].get();
  auto* bridge = second->GetComponent<PassableBridge>();
  ASSERT_NE(bridge, nullptr);
  auto* step = bridge->placers().front().get();
  ASSERT_TRUE(step->Activate(ai->color(), ai->GetComponent<CharacterController>(), bridge->transform()->forward(), 5));
  EXPECT_GT(bridge->Availability(ai->color()),
            holder->passables()[0]->GetComponent<PassableBase>()->Availability(ai->color()));
  // If the painted step did not count, each draw would hit this bridge one time in three; 200 hits
  // in a row show that a better bridge is not merely favoured but always taken.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(holder->GetBestOptionUpToColor(ai->color()), second);
}

TEST_F(TargetFinderTest, ACrossingTargetWalksItsApproachThenItsArrival) {
  auto* target = Runtime::FindObjectOfType<PassableAITarget>();
  ASSERT_NE(target, nullptr);
  std::vector<Vector3> points;
  ASSERT_TRUE(target->TargetPositions(points));
  ASSERT_EQ(points.size(), 2u);
  // The names run against the walking order: Point2 is the approach and comes first, Point1 is the
  // arrival on the far side.
  EXPECT_EQ(points[0], target->transform()->Find("AITargetPoints/Point2")->position());
  EXPECT_EQ(points[1], target->transform()->Find("AITargetPoints/Point1")->position());
}

TEST_F(TargetFinderTest, AWalkToADestroyedBrickOrAPointOffTheMeshEndsInANewChoiceWithinASecond) {
  // The brick goes while the AI walks to it.
  ICollectible* brick = OwnBricks().front();
  ai->SetTarget(brick->GetComponent<AITarget>(), TargetFinder::Status::Collecting);
  rt().RunFrames(5);
  // active() is true while the finder is choosing and false while it walks, so this makes sure the
  // walk is under way before its goal disappears.
  ASSERT_FALSE(ai->active());
  Runtime::Destroy(brick->gameObject());
  // Waits for a walk to a live target: the finder has one, the target's object still exists, and
  // the choosing is over.
  float t = Until([&] { return ai->target() && ai->target()->gameObject() != nullptr && !ai->active(); }, 1.0f);
  EXPECT_GE(t, 0) << ai->Describe();

  // A point far off the navigation mesh: one line says so, and the AI chooses again.
  log.Clear();
  AITarget* away = MakeTarget({Vector3(300, 0, 300)});
  ai->SetTarget(away, TargetFinder::Status::Collecting);
  t = Until([&] { return ai->target() != away; }, 1.0f);
  EXPECT_GE(t, 0) << ai->Describe();
  // Exactly one, not at least one: the failed path must not be asked for again each frame while
  // the AI still holds this target.
  EXPECT_EQ(log.Count(LogLevel::Error, "astar error"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "end is off the navigation mesh"), 1);
}

TEST_F(TargetFinderTest, OutOfBricksOnACrossingItGivesUpUnlessItPaintedTheLastStep) {
  auto* crossing = Runtime::FindObjectOfType<PassableAITarget>();
  ASSERT_EQ(stack->ballCount(), 0);
  // The same AI goes through both rounds. SetTarget starts each one afresh, and the flag is set
  // before the frames run so that the finder sees it on its first look at the empty stack.
  for (bool touchedLast : {true, false}) {
    SCOPED_TRACE(touchedLast);
    ai->SetTarget(crossing, TargetFinder::Status::Releasing);
    stack->IsTouchedLast(touchedLast);
    rt().RunFrames(3);
    if (touchedLast) {
      EXPECT_FALSE(ai->active()) << "emptied after the last step: keeps walking";
      EXPECT_EQ(ai->target(), crossing);
    } else {
      // Either result will do, because within three frames the finder may still be choosing or may
      // already have taken another target.
      EXPECT_TRUE(ai->active() || ai->target() != crossing) << "gave up and chose again";
    }
  }
}

TEST_F(TargetFinderTest, ReEnabledItHearsEachArrivalOnce) {
  // Each enabling subscribes to the movement's events and each disabling must take that back. If
  // it did not, the single Raise below would be handled several times and the index would go past
  // 1; three points leave room for that to show.
  for (int i = 0; i < 2; ++i) {
    ai->SetEnabled(false);
    ai->SetEnabled(true);
  }
  const Vector3 p = ai->transform()->position();
  AITarget* three = MakeTarget({p + Vector3(0, 0, 1.5f), p + Vector3(1.5f, 0, 1.5f), p + Vector3(1.5f, 0, 0)});
  ai->SetTarget(three, TargetFinder::Status::Collecting);
  movement->OnJobDone.Raise();
  EXPECT_EQ(ai->currentTargetIndex(), 1);
}

TEST_F(TargetFinderTest, WithoutANavigationMeshTheOpponentsKeepChoosingAndNothingHangs) {
  NavigationSystem::Get().mesh().Clear();
  log.Clear();
  rt().RunFrames(180);
  // More than five errors from five opponents means that at least one has asked for a path more
  // than once.
  EXPECT_GT(log.Count(LogLevel::Error, "astar error"), 5) << "they keep asking";
  int walkingOrChoosing = 0;
  // Adds 1 for an opponent that is choosing or has a target; a sum of 5 means that nobody is left
  // with neither.
  for (TargetFinder* f : finders) walkingOrChoosing += f->active() || f->target() != nullptr;
  EXPECT_EQ(walkingOrChoosing, 5);
}

TEST_F(TargetFinderTest, LeavingACrossingForwardsWalksOnWhileBackingOutOfOneChoosesAgain) {
  auto* stage = ai->GetComponent<CharacterPassableHandler>();
  ASSERT_NE(stage, nullptr);
  AITarget* far = MakeTarget({ai->transform()->position() + Vector3(0, 0, -6)});
  // Down a ladder it could not climb: its stage is what it was.
  ai->SetTarget(far, TargetFinder::Status::Releasing);
  // The event is shared by all characters, and the handler passed along says whose exit it is.
  // Raising it by hand stands in for walking out of the trigger volume.
  Zelvan::Entity::Passables::AIPassableHandler::OnPassableTriggerExit.Raise(stage);
  EXPECT_TRUE(ai->active()) << ai->Describe();
  EXPECT_EQ(ai->status(), TargetFinder::Status::Collecting);
  // Over a crossing onto the next stage: the few steps on, then the rest of the target.
  ai->SetTarget(far, TargetFinder::Status::Releasing);
  // Written directly, as if the crossing had just carried the AI up; the finder tells going
  // forwards from backing out by this index.
  stage->stageIndex = 1;
  Zelvan::Entity::Passables::AIPassableHandler::OnPassableTriggerExit.Raise(stage);
  EXPECT_FALSE(ai->active()) << ai->Describe();
  const Vector3 on = movement->Target();
  EXPECT_NE(on, far->targetRoot()->position()) << "walks on from the crossing";
  // The crossing's other volume lets go of it too: it keeps walking on.
  Zelvan::Entity::Passables::AIPassableHandler::OnPassableTriggerExit.Raise(stage);
  EXPECT_FALSE(ai->active()) << ai->Describe();
  // The stage has not changed between the two exits, yet the second must not be read as backing
  // out, or the AI would drop the steps it has just begun.
  EXPECT_EQ(movement->Target(), on);
}

// Thrown up a stage (by a trampoline) on its way to a bridge's foot, it leaves that
// bridge to the stage below: walking back to its approach would run into the back
// of the bridge's gate.
TEST_F(TargetFinderTest, CarriedUpAStageOnTheWayToACrossingItDropsThatCrossing) {
  auto* stage = ai->GetComponent<CharacterPassableHandler>();
  auto* crossing = Runtime::FindObjectOfType<PassableAITarget>();
  ASSERT_TRUE(stage && crossing);
  std::vector<Vector3> points;
  ASSERT_TRUE(crossing->TargetPositions(points));
  ai->SetTarget(crossing, TargetFinder::Status::Releasing);
  // Index 0 means that it is still on its way to the approach point. That is what separates this
  // case from leaving a crossing it has really walked over.
  ASSERT_EQ(ai->currentTargetIndex(), 0);
  stage->stageIndex = 1;
  Zelvan::Entity::Passables::AIPassableHandler::OnPassableTriggerExit.Raise(stage);
  EXPECT_EQ(ai->target(), nullptr) << ai->Describe();
  EXPECT_FALSE(ai->active()) << "walks on off the way it came first";
  movement->OnJobDone.Raise();  // the few steps on are done
  EXPECT_TRUE(ai->active()) << ai->Describe();
  EXPECT_NE(movement->Target(), points.front());
}

TEST_F(TargetFinderTest, OnceTheLevelEndHasStoppedEverybodyNoOpponentAsksForAPath) {
  // Gives the opponents time to be under way, so that the stop has walks to interrupt.
  rt().RunFrames(60);
  Zelvan::Controllers::Playables::ActionController::StopAllActions();
  rt().RunFrames(1);
  // Cleared only after the stop has had a frame to take effect, so the count at the end covers
  // just the 240 frames that follow.
  log.Clear();
  rt().RunFrames(240);
  for (TargetFinder* f : finders) {
    auto* m = f->GetComponent<AIMovement>();
    EXPECT_FALSE(m->Busy()) << f->Describe();
    EXPECT_FALSE(f->active()) << f->Describe();
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
