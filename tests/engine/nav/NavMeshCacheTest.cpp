// The on-disk cache of baked navigation meshes: a mesh read back answers every path
// exactly as a fresh bake does, and a damaged or foreign file costs one warning and a
// fresh bake, never a wrong mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Application.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Physics.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Two platforms at different heights, a ramp between them and a separate island.
struct Box {
  // Half extents, not full sizes: the first platform is 20 long in z and its top lies at y 0.5,
  // the height at which queries on it start.
  Vector3 center, half;
  Quaternion rotation = Quaternion::identity();
};
// The ramp's half length of 5.6, tilted by 16.7 degrees, reaches about 5.4 to each side of z 15.
// It therefore overlaps the platform edges at z 10 and z 20 a little, which joins the three boxes
// into one walkable surface.
const Box kLevel[] = {
    {{0, 0, 0}, {6, 0.5f, 10}},
    {{0, 3, 30}, {6, 0.5f, 10}},
    {{0, 1.8f, 15}, {1.5f, 0.2f, 5.6f}, Quaternion::Euler(-16.7f, 0, 0)},
    {{30, 0, 0}, {4, 0.5f, 4}},
};

NavGeometry Level(float islandHeight = 0) {
  NavGeometry g;
  for (Box b : kLevel) {
    // The box is a copy, so kLevel stays unchanged. The island is picked out by its x of 30;
    // another island height gives a level that differs in this one number and must still get its
    // own cache key.
    if (b.center.x == 30) b.center.y = islandHeight;
    g.AddBox(b.center, b.half, b.rotation);
  }
  return g;
}

// Across the ramp both ways, along one platform, to the island, off the mesh.
const Vector3 kQueries[][2] = {
    {{0, 0.5f, 0}, {0, 3.5f, 30}},   {{-5, 3.5f, 38}, {4, 0.5f, -8}}, {{-5, 0.5f, -9}, {5, 0.5f, 9}},
    {{0, 0.5f, 0}, {30, 0.5f, 0}},   {{0, 0.5f, 0}, {0, 0.5f, 60}},   {{2, 3.5f, 25}, {-1, 3.5f, 21}},
    {{31, 0.5f, 1}, {29, 0.5f, -2}},
};

bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  // Compares the raw bytes, which is stricter than a tolerance and needs a Vector3 without
  // padding. The empty case is decided first because data() of an empty vector may be null, which
  // memcmp must not be given.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0);
}

void ExpectSamePaths(const NavMesh& fresh, const NavMesh& loaded) {
  // ASSERT leaves only this helper, not the calling test, so the caller's later checks still run.
  ASSERT_TRUE(loaded.HasMesh());
  EXPECT_EQ(fresh.PolygonCount(), loaded.PolygonCount());
  PathResult a, b;
  for (const auto& q : kQueries) {
    fresh.FindPath(q[0], q[1], a);
    loaded.FindPath(q[0], q[1], b);
    // Some queries are meant to fail, such as the one to the island; the loaded mesh has to fail
    // them with the same status.
    EXPECT_EQ(a.status, b.status) << "from z " << q[0].z << " to z " << q[1].z;
    EXPECT_TRUE(SameBits(a.waypoints, b.waypoints)) << "from z " << q[0].z << " to z " << q[1].z;
  }
}

class NavMeshCacheTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The reference mesh is baked directly, without the cache. The log is cleared afterwards so
    // that the tests count only lines written by their own steps.
    ASSERT_TRUE(fresh.Build(Level(), settings));
    log.Clear();
  }
  NavBuildSettings settings;
  NavMesh fresh;
  // This runs while the fixture is constructed, before SetUp, so temp has to hold its path by
  // then.
  NavMeshCache cache{temp / "cache"};
};

TEST_F(NavMeshCacheTest, AMeshReadBackAnswersEveryPathAsAFreshBake) {
  NavMesh first, second;
  EXPECT_EQ(cache.Build(first, Level(), settings), NavMeshCache::Source::Baked);
  EXPECT_TRUE(fs::exists(cache.FileFor(NavMeshCache::KeyOf(Level(), settings))));
  EXPECT_EQ(cache.Build(second, Level(), settings), NavMeshCache::Source::Loaded);
  ExpectSamePaths(fresh, first);
  ExpectSamePaths(fresh, second);
  // The sizes must agree before memcmp, which reads as many bytes from both meshes.
  ASSERT_EQ(fresh.data().size(), second.data().size());
  EXPECT_EQ(std::memcmp(fresh.data().data(), second.data().data(), fresh.data().size()), 0);
  // The first build found no file, and that is an ordinary case which logs nothing.
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(NavMeshCacheTest, OtherGeometryOrSettingsBakeUnderTheirOwnKey) {
  NavMesh mesh;
  ASSERT_EQ(cache.Build(mesh, Level(), settings), NavMeshCache::Source::Baked);
  NavBuildSettings wider = settings;
  // The agent's radius changes the baked mesh, so it has to be part of the key.
  wider.agent.radius = 0.6f;
  NavBuildSettings otherSearch = settings;  // only shapes queries: same bake
  otherSearch.searchHalfExtents = {3, 6, 3};
  EXPECT_NE(NavMeshCache::KeyOf(Level(0.25f), settings), NavMeshCache::KeyOf(Level(), settings));
  EXPECT_NE(NavMeshCache::KeyOf(Level(), wider), NavMeshCache::KeyOf(Level(), settings));
  EXPECT_EQ(cache.Build(mesh, Level(0.25f), settings), NavMeshCache::Source::Baked);
  EXPECT_EQ(cache.Build(mesh, Level(), wider), NavMeshCache::Source::Baked);
  // Finds the file written by the first build of this test; the two bakes in between went to files
  // of their own and left it in place.
  EXPECT_EQ(cache.Build(mesh, Level(), otherSearch), NavMeshCache::Source::Loaded);
  // The loaded mesh takes the caller's search extents, not those in force when the file was
  // written.
  EXPECT_EQ(mesh.settings().searchHalfExtents.x, 3.0f);
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(NavMeshCacheTest, ADamagedOrForeignFileIsBakedOverWithOneWarning) {
  const fs::path file = cache.FileFor(NavMeshCache::KeyOf(Level(), settings));
  const fs::path foreign = cache.FileFor(NavMeshCache::KeyOf(Level(0.25f), settings));
  struct Damage {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; both paths come in
    // as arguments.
    void (*apply)(const fs::path& file, const fs::path& foreign);
  };
  const Damage kDamages[] = {
      {"empty", [](const fs::path& f, const fs::path&) { fs::resize_file(f, 0); }},
      {"header cut short", [](const fs::path& f, const fs::path&) { fs::resize_file(f, 40); }},
      {"mesh cut short", [](const fs::path& f, const fs::path&) { fs::resize_file(f, fs::file_size(f) - 17); }},
      {"trailing bytes",
       [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::binary | std::ios::app) << "xyz"; }},
      {"one byte of the mesh flipped",
       [](const fs::path& f, const fs::path&) {
         // Opening for both reading and writing keeps the old content; output alone would truncate
         // the file.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekg(static_cast<std::streamoff>(fs::file_size(f) / 2));
         char c = 0;
         io.read(&c, 1);
         // Reading moved the position on by one byte, and a file stream needs a seek between a
         // read and a write anyway.
         io.seekp(static_cast<std::streamoff>(fs::file_size(f) / 2));
         // XOR with 0x10 flips one bit, so the byte changes whatever its value was.
         c = static_cast<char>(c ^ 0x10);
         io.write(&c, 1);
       }},
      {"another level's mesh under this name",
       [](const fs::path& f, const fs::path& other) { fs::copy_file(other, f, fs::copy_options::overwrite_existing); }},
  };
  NavMesh other;
  // The last damage copies this file, so it has to exist before the loop.
  ASSERT_EQ(cache.Build(other, Level(0.25f), settings), NavMeshCache::Source::Baked);
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    NavMesh mesh;
    // The first round bakes and later rounds load the file that the round before repaired. Either
    // way a sound file is there to damage.
    ASSERT_NE(cache.Build(mesh, Level(), settings), NavMeshCache::Source::Failed);
    d.apply(file, foreign);
    log.Clear();
    EXPECT_EQ(cache.Build(mesh, Level(), settings), NavMeshCache::Source::Baked);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is damaged or not for this level"), 1);
    ExpectSamePaths(fresh, mesh);
    // The bake wrote a sound file again.
    NavMesh again;
    EXPECT_EQ(cache.Build(again, Level(), settings), NavMeshCache::Source::Loaded);
    ExpectSamePaths(fresh, again);
    // Still the one warning from the repair: loading the new file adds no line.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST_F(NavMeshCacheTest, NoFolderMeansAPlainBake) {
  NavMeshCache none{fs::path()};
  NavMesh mesh;
  EXPECT_EQ(none.Build(mesh, Level(), settings), NavMeshCache::Source::Baked);
  // With an empty folder path nothing is kept, so the second build bakes again.
  EXPECT_EQ(none.Build(mesh, Level(), settings), NavMeshCache::Source::Baked);
  ExpectSamePaths(fresh, mesh);
  NavMesh empty;
  EXPECT_EQ(cache.Build(empty, NavGeometry{}, settings), NavMeshCache::Source::Failed);
  EXPECT_FALSE(empty.HasMesh());
}

TEST_F(NavMeshCacheTest, TheLevelRebuildKeepsItsMeshInTheDataFolder) {
  RegisterPhysicsTypes();
  constexpr int kGround = 8;
  for (const Box& b : kLevel) {
    GameObject* go = GameObject::Create("Ground");
    go->SetLayer(kGround);
    go->transform()->SetPosition(b.center);
    go->transform()->SetRotation(b.rotation);
    auto* c = go->AddComponent<BoxCollider>();
    // BoxCollider takes the full size, so the halves {6, 0.5, 10} become {12, 1, 20}.
    c->size = b.half * 2.0f;
    c->Rebuild();
  }
  NavigationSystem& nav = NavigationSystem::Get();
  const fs::path folder = fs::path(Application::persistentDataPath()) / "cache";
  ASSERT_TRUE(nav.RebuildFromPhysics(1u << kGround, settings));
  ASSERT_TRUE(fs::exists(folder));
  // With exactly one file in the folder, the first directory entry is sure to be the cached mesh.
  ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  const fs::path file = fs::directory_iterator(folder)->path();
  // The boxes read back from the colliders must give the same waypoints, bit for bit, as those
  // passed in directly.
  ExpectSamePaths(fresh, nav.mesh());
  // Damaged between two starts: the next start bakes it again and says so once.
  fs::resize_file(file, 100);
  ASSERT_TRUE(nav.RebuildFromPhysics(1u << kGround, settings));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Navigation cache"), 1);
  ExpectSamePaths(fresh, nav.mesh());
  ASSERT_TRUE(nav.RebuildFromPhysics(1u << kGround, settings));
  // The count stays at one because the rebuild before this one replaced the damaged file.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Navigation cache"), 1);
  // The navigation system is shared by the process, so its mesh would otherwise still be there for
  // the next test.
  nav.mesh().Clear();
}

}  // namespace
