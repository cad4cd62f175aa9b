// The authoring generators: the grid's one spot per cell and the ray generator's
// test that a brick's footprint lies fully on "Ground", over real physics.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/components/MeshRenderer.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/contracts/GameLayers.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using namespace Zelvan::Entity::Environment;

namespace {

class SpotGeneratorTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CollectibleSpawnAreaBase::authoring = true;
  }
  void TearDown() override {
    CollectibleSpawnAreaBase::authoring = false;
    GameTest::TearDown();
  }

  // A ground box whose top centre is at `top`; drawn, so its renderer gives the bounds.
  static GameObject* Ground(const char* name, Transform* parent, Vector3 top, Vector3 size, bool boundHolder) {
    GameObject* g = GameObject::Create(name, parent);
    g->SetLayer(Zelvan::GameLayers::Ground);
    g->transform()->SetPosition(top - Vector3{0, size.y / 2, 0});
    MeshRenderer::PrimitiveSpec shape;
    shape.size = size;
    g->AddComponent<MeshRenderer>()->SetSharedMesh(MeshRenderer::Primitive(shape));
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->Rebuild();
    if (boundHolder) g->AddComponent<BoundHolder>();
    return g;
  }
};

TEST_F(SpotGeneratorTest, GridGivesOneSpotPerCellOnTheShrunkenTop) {
  GameObject* stage = GameObject::Create("Stage");
  stage->transform()->SetPosition({20, 3, 5});
  Ground("Ground", stage->transform(), {20, 3, 5}, {12, 1, 10}, true);
  auto* area = stage->AddComponent<GridCollectibleSpawnArea>();
  area->spawnPositionBounds.xGrid = 5;
  area->spawnPositionBounds.zGrid = 4;
  area->spawnPositionBounds.boundShrinker = {1, 0.5f};
  area->spawnPositionBounds.additionalPosition = {0.3f, 1.5f};  // cells are 2 x 2.25
  area->GenerateData();

  // Box x 14..26, z 0..10, shrunk to x 15..25, z 0.5..9.5; y untouched.
  const Bounds& b = area->spawnPositionBounds.bounds;
  EXPECT_NEAR(b.min().x, 15, 1e-4);
  EXPECT_NEAR(b.max().x, 25, 1e-4);
  EXPECT_NEAR(b.min().z, 0.5, 1e-4);
  EXPECT_NEAR(b.max().z, 9.5, 1e-4);
  EXPECT_NEAR(b.max().y, 3, 1e-4);

  const auto& spots = area->spawnPositionGenerator()->SpawnPositions;
  ASSERT_EQ(spots.size(), 20u);
  std::set<std::pair<int, int>> cells;
  for (const Vector3& p : spots) {
    EXPECT_NEAR(p.y, 3, 1e-4);
    float cx = (p.x - 15) / 2, cz = (p.z - 0.5f) / 2.25f;
    EXPECT_NEAR(cx - std::floor(cx), 0.15f, 1e-3) << "offset 0.3 inside each cell";
    EXPECT_NEAR(cz - std::floor(cz), 1.5f / 2.25f, 1e-3);
    cells.insert({static_cast<int>(cx), static_cast<int>(cz)});
  }
  EXPECT_EQ(cells.size(), 20u);
  EXPECT_EQ(log.Count("SpawnPositions.Length = 20"), 1);

  // Stored in the area's space: what the spot file keeps.
  auto local = area->spawnPositionGenerator()->GetLocalSpawnPositions(*stage->transform());
  ASSERT_EQ(local.size(), spots.size());
  for (size_t i = 0; i < local.size(); ++i) {
    EXPECT_NEAR(local[i].x, spots[i].x - 20, 1e-4);
    EXPECT_NEAR(local[i].y, 0, 1e-4);
    EXPECT_NEAR(local[i].z, spots[i].z - 5, 1e-4);
  }
}

TEST_F(SpotGeneratorTest, GridOffsetOutsideACellNeverOverrunsTheGrid) {
  GameObject* stage = GameObject::Create("Stage");
  Ground("Ground", stage->transform(), {0, 0, 0}, {4, 1, 4}, true);
  auto* area = stage->AddComponent<GridCollectibleSpawnArea>();
  area->spawnPositionBounds.xGrid = 2;
  area->spawnPositionBounds.zGrid = 2;
  area->spawnPositionBounds.additionalPosition = {0, 0};  // x walks min, mid and max: one column too many
  area->GenerateData();
  EXPECT_EQ(area->spawnPositionGenerator()->SpawnPositions.size(), 4u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "not inside one cell"), 1);
}

TEST_F(SpotGeneratorTest, RayKeepsOnlySpotsWhoseFootprintLiesOnGround) {
  // A 10 x 8 platform at top y = 1 with a 2 x 2 hole in the middle, built of four
  // tiles; a decorative box on another layer fills the hole and must not count.
  GameObject* stage = GameObject::Create("Stage");
  stage->transform()->SetPosition({0, 1, 0});
  GameObject* bounds = GameObject::Create("SpawnBounds", stage->transform());
  bounds->transform()->SetPosition({0, 0.5f, 0});
  bounds->AddComponent<BoxCollider>()->size = {10, 1, 8};
  bounds->GetComponent<BoxCollider>()->SetEnabled(false);
  bounds->AddComponent<BoundHolder>();
  Ground("South", stage->transform(), {0, 1, -2.5f}, {10, 1, 3}, false);
  Ground("North", stage->transform(), {0, 1, 2.5f}, {10, 1, 3}, false);
  Ground("West", stage->transform(), {-3, 1, 0}, {4, 1, 2}, false);
  Ground("East", stage->transform(), {3, 1, 0}, {4, 1, 2}, false);
  GameObject* deco = GameObject::Create("Deco");
  deco->transform()->SetPosition({0, 0.5f, 0});
  deco->AddComponent<BoxCollider>()->size = {2, 1, 2};
  deco->GetComponent<BoxCollider>()->Rebuild();
  rt().RunFrames(2);

  auto* area = stage->AddComponent<RayCollectibleSpawnArea>();
  area->spawnPositionBounds.additionalPosition = {0.5f, 0.5f};
  area->GenerateData();
  const auto& spots = area->spawnPositionGenerator()->SpawnPositions;

  // Candidates: x -4.5 .. 4.5 and z -3.5 .. 3.5 in steps of 1 (10 x 8). The hole
  // |x| < 1, |z| < 1 rejects every candidate whose 0.7 x 0.41 footprint reaches into
  // it: x in {-0.5, 0.5} (|x| - 0.35 < 1) with z in {-0.5, 0.5}, and x in {-1.5, 1.5}
  // (1.5 - 0.35 > 1: kept). So 4 spots fall out.
  EXPECT_EQ(spots.size(), 76u);
  for (const Vector3& p : spots) {
    EXPECT_NEAR(p.y, 1, 1e-4);
    bool footprintInHole = std::fabs(p.x) - 0.35f < 1 && std::fabs(p.z) - 0.205f < 1;
    EXPECT_FALSE(footprintInHole) << p.x << ", " << p.z;
  }
  EXPECT_EQ(log.Count("spawnPositions.Length = 76"), 1);

  // The deco box on the Ground layer fills the hole for the rays.
  deco->SetLayer(Zelvan::GameLayers::Ground);
  area->GenerateData();
  EXPECT_EQ(area->spawnPositionGenerator()->SpawnPositions.size(), 80u);
}

TEST_F(SpotGeneratorTest, RayRejectsSpotsHangingOverTheEdge) {
  GameObject* stage = GameObject::Create("Stage");
  Ground("Ground", stage->transform(), {0, 0, 0}, {3, 1, 2}, true);
  rt().RunFrames(2);
  auto* area = stage->AddComponent<RayCollectibleSpawnArea>();
  // Candidates at x -1.5 .. 1.5 step 0.5 offset 0: the outer ones hang 0.35 over.
  area->spawnPositionBounds.xIncrease = 0.5f;
  area->spawnPositionBounds.zIncrease = 0.5f;
  area->GenerateData();
  for (const Vector3& p : area->spawnPositionGenerator()->SpawnPositions) {
    EXPECT_LE(std::fabs(p.x) + 0.35f, 1.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.z) + 0.205f, 1.0f + 1e-4f);
  }
  // x in {-1, -0.5, 0, 0.5, 1}, z in {-0.5, 0, 0.5}.
  EXPECT_EQ(area->spawnPositionGenerator()->SpawnPositions.size(), 15u);

  // A spacing of 0.2 or less gives nothing at all.
  area->spawnPositionBounds.xIncrease = 0.2f;
  area->GenerateData();
  EXPECT_TRUE(area->spawnPositionGenerator()->SpawnPositions.empty());
}

TEST_F(SpotGeneratorTest, AnAreaWithoutBoundHolderSaysSo) {
  auto* area = GameObject::Create("Bare")->AddComponent<GridCollectibleSpawnArea>();
  area->GenerateData();
  EXPECT_EQ(area->spawnPositionGenerator(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "'Bare' has no bound holder"), 1);
}

}  // namespace
