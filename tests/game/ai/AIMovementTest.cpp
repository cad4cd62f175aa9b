// AI path following on a real navigation mesh: two grounds at different heights
// joined by a ramp, an AI character with its path creator on the low one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/components/CharacterController.h"
#include "game/ai/AIMovement.h"
#include "game/ai/AStarPathCreator.h"
#include "game/ai/NavigationGrid.h"
#include "game/ai/ReviveEvents.h"
#include "game/contracts/GameLayers.h"
#include "game/core/GameManager.h"
#include "tests/game/GameFixture.h"
#include "tests/game/characters/CharacterStage.h"

using namespace Engine;
using Zelvan::Actions::Movement::AIMovement;
using Zelvan::Entity::Environment::LevelEnd::PlayerReviveEvents;
using Zelvan::PathFinding::AStarPathCreator;
using Zelvan::PathFinding::NavigationGrid;

namespace {

// Distance on the ground plane. Height is left out, so tests that care about it check y
// separately.
float Horizontal(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class AIMovementTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Low ground: top y = 0, z -10..10. High ground: top y = 3, z 20..40.
    TestSupport::CharacterStage::Box("Low", {0, -0.5f, 0}, {12, 1, 20});
    TestSupport::CharacterStage::Box("High", {0, 2.5f, 30}, {12, 1, 20});
    // Half the length, 5.6, tilted by 16.7 degrees covers about 5.4 along z and 1.6 in height. The
    // top face therefore runs from about z 9.6, y -0.1 to z 20.3, y 3.1, overlapping the edges of
    // both grounds.
    TestSupport::CharacterStage::Box("Ramp", {0, 1.3f, 15}, {3, 0.4f, 11.2f}, Quaternion::Euler(-16.7f, 0, 0));
  }
  void TearDown() override {
    // The mesh belongs to the shared NavigationSystem and not to the scene's objects; tests that
    // expect a request to fail for lack of a mesh need it empty.
    NavigationSystem::Get().mesh().Clear();
    GameTest::TearDown();
  }
  AIMovement* Spawn(Vector3 pos, bool withPathCreator = true) {
    GameObject* go = GameObject::Create("AI");
    go->SetLayer(Zelvan::GameLayers::Player);
    go->transform()->SetPosition(pos);
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    // A centre at half the height puts the capsule's foot at the object's position, so a spawn at
    // y 0.05 starts just above the low ground.
    cc->center = {0, 0.9f, 0};
    cc->Rebuild();
    if (withPathCreator) go->AddComponent<AStarPathCreator>();
    auto* m = go->AddComponent<AIMovement>();
    m->maxSpeed = 0.1f;
    m->StartAction();
    // One counter serves every AI a test spawns, so a test with several compares it with the count
    // taken before.
    m->OnJobDone.Subscribe([this] { ++jobsDone; });
    return m;
  }
  int jobsDone = 0;
};

}  // namespace

TEST(AIMovementSpeed, LevelAdjustsTheAuthoredSpeed) {
  // The rows sit on both sides of each step: 2 and 3, then 5 and 6. From 6 the expected values
  // grow by 0.0006 a level, so 56 gives 50 * 0.0006 = 0.03 and 100 gives 94 * 0.0006 = 0.0564; 400
  // shows that growth has stopped.
  const struct {
    int level;
    float added;
  } cases[] = {{0, -0.01f}, {2, -0.01f}, {3, -0.005f},   {5, -0.005f},
               {6, 0.0f},   {56, 0.03f}, {100, 0.0564f}, {400, 0.0564f}};
  for (const auto& c : cases) EXPECT_NEAR(AIMovement::LevelSpeedAdjustment(c.level), c.added, 1e-6f) << c.level;
}

TEST_F(AIMovementTest, TheLevelStartBuildsTheMeshAndTheAIWalksUpTheRamp) {
  Zelvan::Core::GameManager::StartGame();  // the level start rescans the grid
  ASSERT_TRUE(NavigationSystem::Get().mesh().HasMesh());
  AIMovement* ai = Spawn({-4, 0.05f, 0});
  const Vector3 goal{4, 3, 30};
  ai->UpdateTarget(goal);
  EXPECT_EQ(ai->path(), nullptr);  // asynchronous: nothing yet
  EXPECT_EQ(ai->Target(), goal);
  ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > 0; }, 60 * 40));
  EXPECT_EQ(jobsDone, 1);
  EXPECT_EQ(ai->path(), nullptr);
  const Vector3 at = ai->transform()->position();
  EXPECT_LT(Horizontal(at, goal), 1.5f);
  EXPECT_NEAR(at.y, 3.0f, 0.3f);  // went up the ramp, did not fall into the gap
  // The smoothed direction coasts a few frames (it is normalised), then the AI stands.
  rt().RunFrames(15);
  const Vector3 stood = ai->transform()->position();
  EXPECT_LT(Horizontal(stood, at), 1.0f);
  rt().RunFrames(30);
  // Standing at the goal must not report the same job again.
  EXPECT_EQ(jobsDone, 1);
  EXPECT_LT(Horizontal(ai->transform()->position(), stood), 0.01f);
}

TEST_F(AIMovementTest, OnlyThePathOfTheLastTargetIsFollowed) {
  ASSERT_TRUE(NavigationGrid::Rescan());
  AIMovement* ai = Spawn({0, 0.05f, 0});
  // Both requests are made before a frame runs, and the goals lie in opposite directions, so
  // following the first answer would show. The replaced request must not count as a finished job
  // either.
  ai->UpdateTarget({-4, 0, -8});
  ai->UpdateTarget({4, 0, 8});
  rt().RunFrames(2);
  ASSERT_NE(ai->path(), nullptr);
  EXPECT_EQ(ai->path()->end, Vector3(4, 0, 8));
  ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > 0; }, 60 * 20));
  EXPECT_EQ(jobsDone, 1);
  EXPECT_LT(Horizontal(ai->transform()->position(), {4, 0, 8}), 1.5f);
}

TEST_F(AIMovementTest, AFailedRequestLogsAndCountsAsDoneSoTheControllerChoosesAgain) {
  AIMovement* ai = Spawn({0, 0.05f, 0});
  ai->UpdateTarget({2, 0, 2});  // no mesh built yet
  ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > 0; }, 5));
  EXPECT_EQ(log.Count(LogLevel::Error, "True astar error"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "no navigation mesh"), 1);

  ASSERT_TRUE(NavigationGrid::Rescan());
  // The mesh now exists, so this fails for another reason than the first request, and the count of
  // logged errors rises to 2.
  ai->UpdateTarget({0, 0, 200});  // far off the mesh
  ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > 1; }, 5));
  EXPECT_EQ(log.Count(LogLevel::Error, "True astar error"), 2);
  EXPECT_EQ(ai->path(), nullptr);
  EXPECT_LT(Horizontal(ai->transform()->position(), {0, 0, 0}), 0.05f);
}

TEST_F(AIMovementTest, AnUnreachableTargetAskedForAgainIsLoggedOnce) {
  ASSERT_TRUE(NavigationGrid::Rescan());
  AIMovement* ai = Spawn({0, 0.05f, 0});
  for (int i = 0; i < 3; ++i) {
    ai->UpdateTarget({0, 0, 200});
    // Every repeat still reports done, since a controller waiting for that event would otherwise
    // stop choosing targets; only the log is held back.
    ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > i; }, 5));
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "True astar error"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Navigation: no path"), 1);
  ai->UpdateTarget({0, 0, -200});
  ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > 3; }, 5));
  EXPECT_EQ(log.Count(LogLevel::Error, "True astar error"), 2) << "another target is news";
}

TEST_F(AIMovementTest, ATargetWithinReachEndsAtOnce) {
  ASSERT_TRUE(NavigationGrid::Rescan());
  AIMovement* ai = Spawn({0, 0.05f, 0});
  // The horizontal distance is the root of 0.25 + 0.09, about 0.58, which is within reach although
  // the target is 2.5 up.
  ai->UpdateTarget({0.5f, 2.5f, 0.3f});  // height never blocks arrival
  ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > 0; }, 4));
  EXPECT_EQ(log.Count(LogLevel::Error, "astar error"), 0);
  EXPECT_LT(Horizontal(ai->transform()->position(), {0, 0, 0}), 0.3f);
}

TEST_F(AIMovementTest, TheReviveHoldKeepsPathAndWaypointAndDisablingUnsubscribes) {
  ASSERT_TRUE(NavigationGrid::Rescan());
  AIMovement* ai = Spawn({-4, 0.05f, 0});
  ai->UpdateTarget({4, 3, 30});
  rt().RunFrames(60);
  ASSERT_NE(ai->path(), nullptr);
  PlayerReviveEvents::OnReviveScreen.Raise(true);
  // Taken after the hold begins, so any step, waypoint change or dropped path during the next 120
  // frames shows as a difference.
  const Vector3 heldAt = ai->transform()->position();
  const int waypoint = ai->currentWayPoint();
  const size_t points = ai->path()->waypoints.size();
  rt().RunFrames(120);
  EXPECT_LT(Horizontal(ai->transform()->position(), heldAt), 0.05f);
  ASSERT_NE(ai->path(), nullptr);
  EXPECT_EQ(ai->currentWayPoint(), waypoint);
  EXPECT_EQ(ai->path()->waypoints.size(), points);
  EXPECT_EQ(jobsDone, 0);
  PlayerReviveEvents::OnReturnFromRevive.Raise();
  ASSERT_TRUE(rt().RunUntil([&] { return jobsDone > 0; }, 60 * 40));

  // Switching off, on and off again leaves the AI disabled after a second subscription. If
  // disabling missed one, the event below would still set shouldWaitForPlayer.
  ai->gameObject()->SetActive(false);
  ai->gameObject()->SetActive(true);
  ai->gameObject()->SetActive(false);
  PlayerReviveEvents::OnReviveScreen.Raise(true);
  EXPECT_FALSE(ai->shouldWaitForPlayer);
  ai->gameObject()->SetActive(true);
  PlayerReviveEvents::OnReviveScreen.Raise(true);
  EXPECT_TRUE(ai->shouldWaitForPlayer);
  PlayerReviveEvents::OnReturnFromRevive.Raise();
  EXPECT_FALSE(ai->shouldWaitForPlayer);
}

// Pushed aside at a crossing's foot, a walk held to the crossing's line turns back
// onto it and climbs; the plain straight walk from the same spot runs beside the
// ramp and drops into the gap.
TEST_F(AIMovementTest, AWalkAlongALineSteersBackOntoItWhereAStraightWalkFallsOff) {
  // The ramp is 3 wide, so its edge is at x 1.5. A straight walk from x 2.6, z 6 to x 0, z 26 is
  // still at 2.6 * 16 / 20 = 2.08 when the low ground ends at z 10, beyond the edge even with the
  // 0.4 radius added.
  const Vector3 from{0, 0, 5}, goal{0, 3, 26}, pushedAside{2.6f, 0.05f, 6};
  for (bool alongTheLine : {true, false}) {
    SCOPED_TRACE(alongTheLine ? "along the line" : "straight");
    AIMovement* ai = Spawn(pushedAside);
    const int done = jobsDone;
    if (alongTheLine) ai->WalkAlong(from, goal);
    else ai->WalkStraightTo(goal);
    float widest = 0;
    rt().RunUntil(
        [&] {
          const Vector3 p = ai->transform()->position();
          // Measured only over the gap, where the ramp is the sole support; the starting offset of
          // 2.6 would otherwise count.
          if (p.z > 10 && p.z < 20) widest = std::max(widest, std::abs(p.x));
          // A fall never reports done, so dropping below -2 has to end the run too.
          return jobsDone > done || p.y < -2;
        },
        60 * 40);
    const Vector3 at = ai->transform()->position();
    if (alongTheLine) {
      EXPECT_EQ(jobsDone, done + 1);
      EXPECT_NEAR(at.y, 3.0f, 0.3f);
      // 1.1 is the ramp's half width of 1.5 less the character's radius of 0.4, so the whole
      // capsule stayed over the ramp.
      EXPECT_LT(widest, 1.1f) << "kept to the ramp's middle";
    } else {
      EXPECT_LT(at.y, -2.0f) << "the straight line misses the ramp";
    }
    // The second pass spawns at the same spot, so this AI has to be gone first.
    Runtime::Destroy(ai->gameObject());
    rt().RunFrames(1);
  }
}

TEST_F(AIMovementTest, TurningToTheOppositeDirectionKeepsAForward) {
  AIMovement* ai = Spawn({0, 0.05f, 0});
  ai->transformInterpolater.quaternionLerpCoefficient = 0.5f;
  // Half of +z plus half of -z has no length and so no direction to normalise; the old forward
  // must stay.
  ai->Rotate({0, 0, -1});  // the blend of +z and -z is zero
  const Vector3 f = ai->transform()->forward();
  EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.z));
  EXPECT_NEAR(f.z, 1.0f, 1e-4f);
  // Here the blend is (0.5, 0, 0.5), about 0.71 on x once normalised, well over the limit checked.
  ai->Rotate({1, 0, 0});
  EXPECT_GT(ai->transform()->forward().x, 0.3f);
}

TEST_F(AIMovementTest, WithoutAPathCreatorTheAIStandsAndSaysWhy) {
  AIMovement* ai = Spawn({0, 0.05f, 0}, false);
  ai->UpdateTarget({2, 0, 2});
  rt().RunFrames(10);
  EXPECT_TRUE(log.Contains("You should attach AStarPathCreator component"));
  // Unlike a failed path request, a missing component does not count as a finished job.
  EXPECT_EQ(jobsDone, 0);
  EXPECT_LT(Horizontal(ai->transform()->position(), {0, 0, 0}), 0.05f);
}
