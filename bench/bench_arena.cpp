// Arena costs: one frame of the decorative water as the arenas author it (41 x 41
// vertices, three noise octaves; "allocs" must stay 0), creating the biggest arena
// template with its three spawn areas loading, sorting and shuffling spots, the
// same with its crossings started (steps sorted, colour statistics made), and the
// authoring tool building an arena's prefab with its crossings from the description.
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
#include "game/passables/Passables.h"
#include "tools/author/ArenaBuilder.h"
#include "tools/author/ArenaDescription.h"
#include <filesystem>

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
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(TestSupport::AllocationCounter::Stop()),
                                                benchmark::Counter::kAvgIterations);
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

const char* const kArenas[] = {"Main1", "Main2", "Main4"};

// Instantiated and run for one frame: every crossing has started.
void BM_CreateArenaWithCrossings(benchmark::State& state) {
  Runtime::Reset();
  Log::SetLevel(LogLevel::Warning);
  Zelvan::RegisterGameTypes();
  const std::string file = std::string("prefabs/arenas/") + kArenas[state.range(0)] + ".json";
  state.SetLabel(kArenas[state.range(0)]);
  Prefab prefab = Runtime::LoadPrefab(file);
  if (!prefab) {
    state.SkipWithError("an arena prefab is missing: run tools/author/regenerate.sh");
    return;
  }
  size_t crossings = 0;
  for (auto _ : state) {
    GameObject* arena = Runtime::Instantiate(prefab);
    Runtime::Get().RunFrames(1);
    state.PauseTiming();
    std::vector<Zelvan::Entity::Passables::PassableBase*> found;
    arena->GetComponentsInChildren(found, true);
    crossings = found.size();
    Runtime::DestroyImmediate(arena);
    Runtime::Get().RunFrames(1);
    state.ResumeTiming();
  }
  state.counters["crossings"] = static_cast<double>(crossings);
  Runtime::Reset();
}
BENCHMARK(BM_CreateArenaWithCrossings)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The authoring tool's part: description in, prefab JSON with every crossing out.
void BM_AuthorArenaPrefab(benchmark::State& state) {
  const std::string file = (std::filesystem::path(Application::assetsPath()).parent_path() / "tools/author/arenas" /
                            (std::string(kArenas[state.range(0)]) + ".arena"))
                               .string();
  state.SetLabel(kArenas[state.range(0)]);
  std::string error;
  auto desc = Author::LoadArenaDescription(file, error);
  if (!desc) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    nlohmann::json prefab = Author::BuildArenaPrefab(*desc);
    benchmark::DoNotOptimize(prefab);
  }
}
BENCHMARK(BM_AuthorArenaPrefab)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
