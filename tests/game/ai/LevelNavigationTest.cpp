// The shipped levels: starting one bakes a navigation mesh over its stages' ground.
#include <gtest/gtest.h>

#include <optional>

#include "engine/nav/NavigationSystem.h"
#include "engine/physics/components/Physics.h"
#include "game/contracts/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/GameTypes.h"
#include "game/core/SaveSystem.h"
#include "tests/game/GameFixture.h"

using namespace Engine;

namespace {
class LevelNavigationTest : public TestSupport::GameTest {};
}  // namespace

TEST_F(LevelNavigationTest, StartingAShippedLevelBakesItsGround) {
  for (int level : {0, 7, 16}) {
    SCOPED_TRACE(level);
    Zelvan::Save::SaveSystem::Level(level);
    SimulateRestart();
    Zelvan::RegisterGameTypes();  // as the new process's start does
    ASSERT_TRUE(BootToLevel());
    ASSERT_FALSE(NavigationSystem::Get().mesh().HasMesh());  // the last level's mesh went with its scene
    Zelvan::Core::GameManager::StartGame();
    const NavMesh& mesh = NavigationSystem::Get().mesh();
    ASSERT_TRUE(mesh.HasMesh());
    // Across every stage's ground: from the middle of one ground to a point near its edge.
    int grounds = 0;
    PhysicsSystem::Get().world().VisitStaticColliders(
        1u << Zelvan::GameLayers::Ground, [&](ColliderId, const ShapeDef& shape, const Pose& pose) {
          if (shape.type != ShapeType::Box) return;
          const Vector3 half = Vector3::Scale(shape.size, pose.scale) * 0.5f;
          // The stages' grounds; a crossing's steps are too small to hold a character's radius.
          if (half.x < 2.0f || half.z < 2.0f) return;
          ++grounds;
          const Vector3 top = pose.position + shape.center + Vector3(0, half.y, 0);
          PathResult r;
          mesh.FindPath(top, top + Vector3(half.x - 1.0f, 0, half.z - 1.0f), r);
          EXPECT_TRUE(r.ok()) << "ground at z " << top.z << ": " << ToString(r.status);
        });
    EXPECT_GT(grounds, 1);
  }
}
