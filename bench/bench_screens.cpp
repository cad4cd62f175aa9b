// The screens' cost in a race: the first level scene from its files, started through
// the start screen, so the in-game canvas and the six name tags over the characters
// are up. One iteration is what the UI adds to a frame: the tags turning to the
// camera, then the layout and geometry of every visible canvas (world-space tags
// projected with the main camera, as the window does before drawing).
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/components/Camera.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/ui/PlayerCanvasHandler.h"
#include "game/ui/UIStart.h"

using namespace Engine;

namespace {

std::vector<Zelvan::UI::PlayerCanvasHandler*> StartRace() {
  Log::SetLevel(LogLevel::Error);
  Runtime::Reset();
  StartServices();
  Application::screenWidth = 1080;
  Application::screenHeight = 1920;
  Zelvan::RegisterGameTypes();
  SceneManager::LoadBuildList("scenes/build.json");
  SceneManager::LoadScene("Level1");
  Runtime& rt = Runtime::Get();
  rt.RunFrames(3);
  if (Zelvan::UI::UIStart* start = Zelvan::UI::UIStart::instance()) start->StartGame();
  rt.RunFrames(30);
  return Runtime::FindObjectsOfType<Zelvan::UI::PlayerCanvasHandler>();
}

void BM_RaceUiFrame(benchmark::State& state) {
  std::vector<Zelvan::UI::PlayerCanvasHandler*> tags = StartRace();
  UiSystem& ui = UiSystem::Get();
  Camera* cam = Camera::main();
  for (auto _ : state) {
    for (auto* t : tags) t->LateUpdate();
    if (cam) ui.SetWorldCamera(cam->projectionMatrix() * cam->worldToCameraMatrix());
    benchmark::DoNotOptimize(ui.BuildMesh().vertices.data());
  }
  state.counters["tags"] = static_cast<double>(tags.size());
  GameObject* game = Runtime::Find("UI/GameCanvas");
  state.counters["gameCanvas"] = game && game->activeInHierarchy() ? 1 : 0;
  state.counters["nodes"] = static_cast<double>(ui.nodes().size());
  state.counters["vertices"] = static_cast<double>(ui.BuildMesh().vertices.size());
  Runtime::Reset();
}
BENCHMARK(BM_RaceUiFrame)->Unit(benchmark::kMicrosecond);

// The whole engine frame of the race with the screens up, for scale.
void BM_RaceFrameWithScreens(benchmark::State& state) {
  StartRace();
  Runtime& rt = Runtime::Get();
  for (auto _ : state) rt.Frame(1.0f / 60.0f);
  Runtime::Reset();
}
BENCHMARK(BM_RaceFrameWithScreens)->Unit(benchmark::kMicrosecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
