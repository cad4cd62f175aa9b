// The shipped level scenes: the arena of the saved level is created with its
// stages' spots loaded from the committed content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/components/MeshRenderer.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/bricks/Water.h"
#include "game/core/SaveSystem.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TempDir.h"
#include "tools/author/ArenaBuilder.h"

using namespace Engine;
using Zelvan::Entity::Environment::CollectibleSpawnAreaBase;
using Zelvan::Save::SaveSystem;
namespace fs = std::filesystem;

namespace {

class ArenaLevelTest : public TestSupport::GameTest {};

// The scenes hold a generated copy of the spawner object, so a change to the arena descriptions
// must reach all three scene files before this test passes again.
TEST_F(ArenaLevelTest, EveryLevelScenesSpawnerListsTheDescribedArenas) {
  std::string error;
  // The descriptions lie beside the assets folder, not in it, hence the step up through
  // parent_path.
  auto arenas = Author::LoadArenaFolder(
      (fs::path(Application::assetsPath()).parent_path() / "tools/author/arenas").string(), error);
  ASSERT_TRUE(arenas) << error;
  nlohmann::json expected = Author::SpawnerObject(*arenas);
  for (const char* scene : {"scenes/Level1.json", "scenes/Level2.json", "scenes/Level3.json"}) {
    SCOPED_TRACE(scene);
    nlohmann::json j = nlohmann::json::parse(TestSupport::ReadFile(fs::path(Application::assetsPath()) / scene));
    // Counting the matches keeps the loop from passing vacuously: a scene without an ArenaSpawner
    // would never reach the comparison.
    int spawners = 0;
    for (const auto& o : j["objects"])
      if (o.value("name", "") == "ArenaSpawner") {
        ++spawners;
        EXPECT_EQ(o, expected) << "regenerate with make content and copy build/author/ArenaSpawner.json";
      }
    EXPECT_EQ(spawners, 1);
  }
}

TEST_F(ArenaLevelTest, TheSavedLevelsArenaComesUpWithFullStages) {
  struct Case {
    int level;
    const char* arena;
  };
  // Three tutorial arenas, two introductory ones for three levels each, then the
  // main rotation (the default remote parameters switch the introductory list on).
  for (Case c : {Case{0, "Guide0"}, Case{7, "Pre1"}, Case{16, "Main2"}}) {
    SCOPED_TRACE(c.level);
    // The level has to be saved before the restart, because the boot that follows picks both scene
    // and arena from it.
    SaveSystem::Level(c.level);
    SimulateRestart();
    ASSERT_TRUE(BootToLevel());
    // The three level scenes take build indices 1 to 3 in turn: level 0 gives 1, level 7 gives 7 %
    // 3 + 1 = 2, and level 16 gives 2 as well.
    EXPECT_EQ(activeBuildIndex(), c.level % 3 + 1);
    GameObject* arena = Runtime::Find(c.arena);
    ASSERT_TRUE(arena) << "no " << c.arena << " in the scene";
    EXPECT_TRUE(arena->GetComponent<Arena>());
    ASSERT_EQ(Arena::_holders.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      auto* area = dynamic_cast<CollectibleSpawnAreaBase*>(Arena::HolderAt(i));
      ASSERT_TRUE(area);
      EXPECT_EQ(area->StageIndex(), i);
      ASSERT_TRUE(area->CollectiblePositions) << area->gameObject()->name();
      const auto& group = (*area->CollectiblePositions)[static_cast<size_t>(area->currentSpawnPositionData)];
      EXPECT_GE(group.spawnPositions->size(), 120u) << area->gameObject()->name();
      // Draws as many spots as the group is required to hold; the error count further down then
      // also covers these draws.
      for (int k = 0; k < 120; ++k) area->NextCollectibleSpawnPosition();
    }
    // The theme of the level scene shows, and nothing else.
    Transform* themes = arena->transform()->Find("Themes");
    ASSERT_TRUE(themes);
    // Hierarchy activity is compared, so a theme under an inactive parent does not count as shown.
    // For level 7 only child 1 may be active.
    for (int t = 0; t < themes->childCount(); ++t)
      EXPECT_EQ(themes->GetChild(t)->gameObject()->activeInHierarchy(), t == c.level % 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    rt().RunFrames(5);
  }
}

TEST_F(ArenaLevelTest, WaterMovesInTheSameBuffers) {
  using Zelvan::Entity::Environment::Water;
  GameObject* go = GameObject::Create("Water");
  // Kept inactive until the fields are set, so that the component wakes with Size 8 and builds its
  // mesh from these values.
  go->SetActive(false);
  auto* renderer = go->AddComponent<MeshRenderer>();
  auto* water = go->AddComponent<Water>();
  water->Size = 8;
  water->octaves = 3;
  water->frequency = 2;
  water->height = 0.5f;
  water->speed = 3;
  go->SetActive(true);
  ASSERT_TRUE(water->mesh());
  EXPECT_EQ(renderer->sharedMesh(), water->mesh());
  const auto& mesh = *water->mesh();
  // Size counts cells, so a side has 9 vertices and the mesh 9 * 9 = 81. Each of the 64 cells is
  // two triangles, or six indices.
  EXPECT_EQ(mesh.positions.size(), 81u);
  EXPECT_EQ(mesh.indices.size(), 8u * 8u * 6u);
  // Taken before any frame runs, to show later that the animation reuses the same storage and
  // still raises the version.
  const Vector3* buffer = mesh.positions.data();
  const uint32_t version = mesh.Version();

  rt().RunFrames(1);  // built with off 0, then off = 0.03
  // Repeats the height formula with the frequency 2 and height 0.5 set above. Octave 0 is
  // multiplied by zero, so only octaves 1 and 2 add to the sum.
  auto expected = [&](int x, int z, float off) {
    float y = 0;
    for (int o = 0; o < 3; ++o)
      y += Water::PerlinNoise((off + 2.0f * x / 10.0f) * o, (off + 2.0f * z / 10.0f) * o) * 0.5f * o;
    return y;
  };
  EXPECT_NEAR(water->off, 0.03f, 1e-6f);
  // Vertices are stored x first, so (3, 5) is at 3 * 9 + 5 = 32. The heights trail the offset by
  // one frame: off is already 0.03 while the mesh shows 0, and after ten more frames the mesh
  // shows 0.3.
  EXPECT_NEAR(mesh.positions[3 * 9 + 5].y, expected(3, 5, 0.0f), 1e-5f);
  EXPECT_EQ(mesh.positions[3 * 9 + 5].x, 3.0f);
  EXPECT_EQ(mesh.positions[3 * 9 + 5].z, 5.0f);
  float before = mesh.positions[3 * 9 + 5].y;
  rt().RunFrames(10);
  EXPECT_NEAR(mesh.positions[3 * 9 + 5].y, expected(3, 5, 0.3f), 1e-5f);
  EXPECT_NE(mesh.positions[3 * 9 + 5].y, before);
  EXPECT_EQ(mesh.positions.data(), buffer) << "rewritten in place";
  EXPECT_GT(mesh.Version(), version);
  EXPECT_EQ(mesh.uvs[80], Vector2(1, 1));
}

}  // namespace
