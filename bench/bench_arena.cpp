// Arena costs: one frame of the decorative water as the arenas author it (41 x 41
// vertices, three noise octaves; "allocs" must stay 0), and creating the biggest
// arena template with its three spawn areas loading, sorting and shuffling spots.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/components/MeshRenderer.h"
#include "tests/support/alloc/AllocationCounter.h"
#include "game/bricks/Water.h"
#include "game/GameTypes.h"


namespace {

using namespace Engine;

void BM_WaterFrame(benchmark::State& state) {
  Runtime::Reset();
  Log::SetLevel(LogLevel::Warning);
  Zelvan::RegisterGameTypes();
  GameObject* go = GameObject::Create("Water");
  go->SetActive(false);
  go->AddComponent<MeshRenderer>();
  auto* water = go->AddComponent<Zelvan::Entity::Environment::Water>();
  water->Size = 40;
  water->octaves = 3;
  water->frequency = 2;
  water->height = 0.6f;
  go->SetActive(true);
  water->Update();
  TestSupport::AllocationCounter::Start();
  for (auto _ : state) {
    water->Update();
    benchmark::DoNotOptimize(water->mesh()->positions.data());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(TestSupport::AllocationCounter::Stop()), benchmark::Counter::kAvgIterations);
  Runtime::Reset();
}
BENCHMARK(BM_WaterFrame);

void BM_CreateArena(benchmark::State& state) {
  Runtime::Reset();
  Log::SetLevel(LogLevel::Warning);
  Zelvan::RegisterGameTypes();
  Prefab prefab = Runtime::LoadPrefab("prefabs/arenas/Main4.json");
  if (!prefab) {
    state.SkipWithError("prefabs/arenas/Main4.json is missing: run tools/author/regenerate.sh");
    return;
  }
  for (auto _ : state) {
    GameObject* arena = Runtime::Instantiate(prefab);
    benchmark::DoNotOptimize(arena);
    state.PauseTiming();
    Runtime::DestroyImmediate(arena);
    state.ResumeTiming();
  }
  Runtime::Reset();
}
BENCHMARK(BM_CreateArena)->Unit(benchmark::kMicrosecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
