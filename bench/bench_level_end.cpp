// Level-end costs: the frames of the podium sequence (the arrival ranks six
// characters, carries three onto their stands, throws out their bricks and turns
// them; the level end follows), reported per frame; building the results canvas
// with its standings; and a payout from the tap to its end.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"
#include "game/bricks/ColorPalette.h"
#include "game/GameTypes.h"
#include "game/level_end/EndCanvas.h"
#include "game/level_end/LossObjectHandler.h"
#include "game/level_end/WinObjectHandler.h"
#include "game/meta/MoneyManager.h"
#include "game/level_end/FinishRehearsal.h"
#include "game/level_end/LevelEndBehaviourBase.h"

#include "bench/BenchWorld.h"

namespace {

using namespace Engine;

struct World : Bench::GameWorld {
  World() : GameWorld("zelvan_bench_level_end") {}
};

constexpr int kSequenceFrames = 60;  // arrival to stop: 0.75 s of turning, then the end

void BM_PodiumSequenceFrame(benchmark::State& state) {
  World world;
  Runtime& rt = Runtime::Get();
  using Zelvan::Entity::Environment::LevelEnd::FinishRehearsal;
  using Zelvan::Entity::Environment::LevelEnd::LevelEndBehaviourBase;
  int ended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Runtime::Reset();
    Zelvan::RegisterGameTypes();
    GameObject::Create("Palette")->AddComponent<Zelvan::DataHolders::ColorHolder>()->applyDefaultChoice = true;
    GameObject* arena = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/arenas/Guide0.json"));
    GameObject* all = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/Characters.json"));
    if (!arena || !all) {
      state.SkipWithError("the first level's prefabs are missing");
      return;
    }
    rt.RunFrames(2);
    auto* rehearsal = GameObject::Create("Rehearsal")->AddComponent<FinishRehearsal>();
    if (!rehearsal->Place()) {
      state.SkipWithError("no final stage");
      return;
    }
    // The player straight into the finish volume: the sequence starts with the next step.
    Transform* player = all->transform()->GetChild(0);
    if (auto* cc = player->GetComponent<CharacterController>()) cc->SetEnabled(false);
    player->SetPosition(player->position() + Vector3(0, 0, 1.5f));
    if (auto* cc = player->GetComponent<CharacterController>()) cc->SetEnabled(true);
    state.ResumeTiming();
    for (int i = 0; i < kSequenceFrames; ++i) rt.Frame(1.0f / 60);
    ended += LevelEndBehaviourBase::_levelEnded ? 1 : 0;
  }
  state.SetItemsProcessed(state.iterations() * kSequenceFrames);
  state.counters["ended"] = benchmark::Counter(ended, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PodiumSequenceFrame)->Unit(benchmark::kMillisecond);

void BM_ResultsCanvasBuild(benchmark::State& state) {
  World world;
  Runtime& rt = Runtime::Get();
  Prefab prefab = Runtime::LoadPrefab("prefabs/ui/EndCanvas.json");
  if (!prefab) {
    state.SkipWithError("the results canvas prefab is missing");
    return;
  }
  const Zelvan::Controllers::UI::Standings standings{{1, "AI3"}, {2, "AI1"}, {3, "Player"}, {5, "Me"}};
  for (auto _ : state) {
    GameObject* go = Runtime::Instantiate(prefab);
    auto* canvas = go->GetComponent<EndCanvas>();
    canvas->OpenCanvas(false, false);
    if (auto* loss = canvas->lossHandler()) loss->SetTexts(false, standings, 5);
    go->SetActive(true);
    rt.Frame(1.0f / 60);  // enabled, laid out and its frame run once
    Runtime::DestroyImmediate(go);
  }
}
BENCHMARK(BM_ResultsCanvasBuild)->Unit(benchmark::kMicrosecond);

// A won level's plain pay from the no-thanks tap to the payout's end: the pay
// credited, 20 coins flown into the balance while its text counts up, and the
// panel told to lead on (the scene change itself is left out).
void BM_ResultsPayoutToItsEnd(benchmark::State& state) {
  World world;
  Runtime& rt = Runtime::Get();
  UiSystem::Get().SetScreenSize(540, 960);
  Prefab prefab = Runtime::LoadPrefab("prefabs/ui/EndCanvas.json");
  if (!prefab) {
    state.SkipWithError("the results canvas prefab is missing");
    return;
  }
  GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
  const Zelvan::Controllers::UI::Standings standings{{1, "Me"}, {2, "AI1"}, {3, "AI2"}};
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameObject* go = Runtime::Instantiate(prefab);
    go->SetActive(true);
    auto* canvas = go->GetComponent<EndCanvas>();
    canvas->OpenCanvas(false, true);
    WinObjectHandler* win = canvas->winHandler();
    win->SetTexts(true, standings, 1);
    rt.Frame(1.0f / 60);
    state.ResumeTiming();
    win->OnNoThanks();
    for (int i = 0; i < 60 * 20 && !win->leaving(); ++i, ++frames) rt.Frame(1.0f / 60);
    if (!win->leaving()) state.SkipWithError("the payout did not end");
    state.PauseTiming();
    Runtime::DestroyImmediate(go);
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResultsPayoutToItsEnd)->Unit(benchmark::kMillisecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
