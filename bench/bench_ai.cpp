// The opponents' thinking in a shipped level (saved level 12: Main1, the arena with
// the most bricks), booted from scene 0 and started, the player standing still:
//   BM_TargetFinderDecision  one collect-or-build decision of an opponent, the draw and
//                            the growing box probe (bricks, then a stage's ground)
//   BM_RaceFrameOpponents    one whole headless frame while the five opponents collect,
//                            build and cross (physics, paths and path requests included),
//                            from 4 s into the race; reports the median frame in ms
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/ai/TargetFinder.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/GameTypes.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool BootRace(int level) {
  Runtime::Reset();
  PlayerPrefs::Close();
  Zelvan::Core::GameManager::ResetForTests();
  auto data = std::filesystem::temp_directory_path() / "zelvan-bench-ai";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  Application::SetPersistentDataPath(data.string());
  Log::SetLevel(LogLevel::None);
  Random::InitState(1);
  RegisterRenderTypes();
  Zelvan::RegisterGameTypes();
  Zelvan::Save::SaveSystem::Level(level);
  if (!SceneManager::LoadBuildList("scenes/build.json")) return false;
  SceneManager::LoadScene(0);
  Runtime& rt = Runtime::Get();
  if (!rt.RunUntil(
          [] {
            Scene* s = SceneManager::GetActiveScene();
            return s && s->buildIndex() > 0;
          },
          120))
    return false;
  rt.RunFrames(5);
  Zelvan::Core::GameManager::StartGame();
  RenderSystem::Get().SetSkipUnobservedWork(true);
  return true;
}

void Shutdown() {
  RenderSystem::Get().SetSkipUnobservedWork(false);
  Runtime::Reset();
  PlayerPrefs::Close();
}

void BM_TargetFinderDecision(benchmark::State& state) {
  if (!BootRace(12)) {
    state.SkipWithError("the level did not load");
    return;
  }
  Runtime::Get().RunFrames(60);
  std::vector<Zelvan::Utility::TargetFinder*> finders = Runtime::FindObjectsOfType<Zelvan::Utility::TargetFinder>();
  if (finders.empty()) {
    state.SkipWithError("no opponents");
    return;
  }
  Zelvan::Utility::TargetFinder* ai = finders.front();
  const int total = Zelvan::Entity::Collectibles::CollectibleSpawnerBase::BallCount();
  int found = 0;
  for (auto _ : state) {
    const bool build = Zelvan::Utility::TargetFinder::DrawBuild(10, total);
    found += ai->GetTargetTransform(build ? ai->groundLayer : ai->collectibleLayer) != nullptr;
    found += ai->GetTargetTransform(ai->groundLayer) != nullptr;
  }
  state.counters["found_per_decision"] = static_cast<double>(found) / static_cast<double>(state.iterations()) / 2;
  Shutdown();
}
BENCHMARK(BM_TargetFinderDecision)->Unit(benchmark::kMicrosecond);

void BM_RaceFrameOpponents(benchmark::State& state) {
  if (!BootRace(12)) {
    state.SkipWithError("the level did not load");
    return;
  }
  Runtime& rt = Runtime::Get();
  rt.RunFrames(240);  // the opponents are out collecting and building
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rt.Frame(kFrame);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  Shutdown();
}
BENCHMARK(BM_RaceFrameOpponents)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
