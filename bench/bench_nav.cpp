// Navigation costs: baking the mesh of the biggest arena (from the shipped prefab's
// static colliders, and from the same stages with their bridges laid as step slabs,
// as the finished content has them), the level start's rebuild once that mesh is in
// the data folder's cache, and one path request through the queue up to its answer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/components/Physics.h"
#include "game/contracts/GameLayers.h"
#include "game/GameTypes.h"

namespace {

using namespace Engine;

NavBuildSettings Settings() {
  NavBuildSettings s;
  s.agent.radius = 0.4f;
  s.agent.height = 1.8f;
  s.agent.maxClimb = 0.4f;
  return s;
}

// The stages of the biggest arena (Main5) with two bridges of twelve steps between
// each pair of stages.
NavGeometry StagesWithBridges() {
  struct Stage {
    float sx, sz, x, y, z;
  };
  const Stage stages[] = {{14, 16, 0, 0, 7}, {16, 14, 0, 2, 26.5f}, {16, 16, 0, 6.5f, 42.5f}, {14, 12, 0, 9.5f, 63}};
  NavGeometry g;
  for (const Stage& s : stages) g.AddBox({s.x, s.y - 0.5f, s.z}, {s.sx / 2, 0.5f, s.sz / 2});
  for (size_t i = 0; i + 1 < std::size(stages); ++i) {
    const Stage& a = stages[i];
    const Stage& b = stages[i + 1];
    const float z0 = a.z + a.sz / 2, z1 = b.z - b.sz / 2, dy = b.y - a.y, dz = z1 - z0;
    const float pitch = -std::atan2(dy, dz) * 57.29578f;
    const float slab = std::hypot(dy, dz) / 12.0f;
    for (float x : {-4.0f, 4.0f}) {
      for (int k = 0; k < 12; ++k) {
        const float f = (k + 0.5f) / 12.0f;
        g.AddBox({x, a.y + dy * f - 0.1f, z0 + dz * f}, {1.0f, 0.1f, slab * 0.55f}, Quaternion::Euler(pitch, 0, 0));
      }
    }
  }
  return g;
}

void BM_NavBuildStagesWithBridges(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  const NavGeometry geometry = StagesWithBridges();
  NavMesh mesh;
  for (auto _ : state) {
    bool built = mesh.Build(geometry, Settings());
    benchmark::DoNotOptimize(built);
  }
  state.counters["polys"] = mesh.PolygonCount();
  state.counters["tris"] = static_cast<double>(geometry.TriangleCount());
}
BENCHMARK(BM_NavBuildStagesWithBridges)->Unit(benchmark::kMillisecond);

// The largest shipped arena's prefab in a fresh runtime with the game's types; none
// (the benchmark skipped) when the content has not been generated.
Prefab LoadLargestArena(benchmark::State& state) {
  Runtime::Reset();
  Log::SetLevel(LogLevel::Warning);
  Zelvan::RegisterGameTypes();
  Prefab prefab = Runtime::LoadPrefab("prefabs/arenas/Main5.json");
  if (!prefab) state.SkipWithError("prefabs/arenas/Main5.json is missing: run tools/author/regenerate.sh");
  return prefab;
}

void BM_NavBuildShippedArena(benchmark::State& state) {
  Prefab prefab = LoadLargestArena(state);
  if (!prefab) return;
  Runtime::Instantiate(prefab);
  NavGeometry geometry;
  PhysicsSystem::Get().SyncTransforms();
  geometry.AddStaticColliders(PhysicsSystem::Get().world(), 1u << Zelvan::GameLayers::Ground);
  NavMesh mesh;
  for (auto _ : state) {
    bool built = mesh.Build(geometry, Settings());
    benchmark::DoNotOptimize(built);
  }
  state.counters["polys"] = mesh.PolygonCount();
  Runtime::Reset();
}
BENCHMARK(BM_NavBuildShippedArena)->Unit(benchmark::kMillisecond);

// What a level start pays once the arena's mesh is in the cache: the ground
// collected from the physics world, hashed, and the baked mesh read back.
void BM_NavRebuildShippedArenaFromCache(benchmark::State& state) {
  Prefab prefab = LoadLargestArena(state);
  if (!prefab) return;
  auto data = std::filesystem::temp_directory_path() / "zelvan-bench-nav";
  std::filesystem::remove_all(data);
  Application::SetPersistentDataPath(data.string());
  Runtime::Instantiate(prefab);
  const uint32_t ground = 1u << Zelvan::GameLayers::Ground;
  NavigationSystem& nav = NavigationSystem::Get();
  nav.RebuildFromPhysics(ground, Settings());  // bakes and writes the cache file
  for (auto _ : state) {
    bool built = nav.RebuildFromPhysics(ground, Settings());
    benchmark::DoNotOptimize(built);
  }
  state.counters["polys"] = nav.mesh().PolygonCount();
  state.counters["bytes"] = static_cast<double>(nav.mesh().data().size());
  Runtime::Reset();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_NavRebuildShippedArenaFromCache)->Unit(benchmark::kMillisecond);

// Request from the first stage over a bridge to the far side of the second, then the frame end that answers it.
void BM_NavPathRequestAndAnswer(benchmark::State& state) {
  Runtime::Reset();
  Log::SetLevel(LogLevel::Warning);
  NavigationSystem& nav = NavigationSystem::Get();
  nav.Rebuild(StagesWithBridges(), Settings());
  size_t waypoints = 0;
  PathRequesterId id = nav.CreateRequester([&](const PathResult& r) { waypoints = r.waypoints.size(); });
  Runtime::Clock& clock = Runtime::Get().clock();
  for (auto _ : state) {
    nav.RequestPath(id, {-5, 0, 2}, {3, 2, 32});
    ++clock.frameCount;  // the answer comes in the next frame
    nav.EndFrame();
  }
  state.counters["waypoints"] = static_cast<double>(waypoints);
  if (waypoints == 0) state.SkipWithError("no path across the stages");
  nav.DestroyRequester(id);
  Runtime::Reset();
}
BENCHMARK(BM_NavPathRequestAndAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
