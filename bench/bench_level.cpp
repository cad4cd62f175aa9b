// The real level, as the game runs it: the shipped Level1 scene booted from scene 0,
// the race started, six characters on their bricks.
//   BM_HeadlessLevelFrame   one engine frame of the headless run (the runner's
//                           settings: nothing drawn, culling only when observed),
//                           the player steered by its joystick; /first600 is the
//                           same over exactly the race's first 600 frames
//   BM_RaceFrameNull        the same level with all six characters moving on a
//                           script, the whole render path on the null device
//   BM_RaceFrameGl          that frame drawn at 540x960 on whatever GL the display
//                           offers (llvmpipe under Xvfb here), swap and finish included
// The race frames report draws, triangles and instances, so content that stops
// instancing shows here next to the synthetic scene of bench_render.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Joystick.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/render/Window.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/GameTypes.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The measured frame, out of line so a profiler can collect just this
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(Runtime& rt) { rt.Frame(kFrame); }

// Boots a fresh game into Level1 with the race started; false when it did not get there.
bool BootLevel() {
  Runtime::Reset();
  PlayerPrefs::Close();
  Zelvan::Core::GameManager::ResetForTests();
  auto data = std::filesystem::temp_directory_path() / "zelvan-bench-level";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  Application::SetPersistentDataPath(data.string());
  Log::SetLevel(LogLevel::Warning);
  Random::InitState(1);
  RegisterRenderTypes();
  Zelvan::RegisterGameTypes();
  if (!SceneManager::LoadBuildList("scenes/build.json")) return false;
  SceneManager::LoadScene(0);
  Runtime& rt = Runtime::Get();
  bool inLevel = rt.RunUntil(
      [] {
        Scene* s = SceneManager::GetActiveScene();
        return s && s->buildIndex() == 1;
      },
      120);
  if (!inLevel) return false;
  rt.RunFrames(5);
  Zelvan::Core::GameManager::StartGame();
  return true;
}

void Shutdown() {
  RenderSystem::Get().SetSkipUnobservedWork(false);
  Runtime::Reset();
  PlayerPrefs::Close();
}

void BM_HeadlessLevelFrame(benchmark::State& state) {
  RenderSystem::Get().SetSkipUnobservedWork(true);
  if (!BootLevel()) {
    state.SkipWithError("Level1 did not load");
    return;
  }
  auto* joystick = Runtime::FindObjectOfType<Joystick>();
  if (joystick) joystick->SetInputForTests({0.3f, 1.0f});
  Runtime& rt = Runtime::Get();
  rt.RunFrames(240);  // warm: first bricks taken, buffers grown
  for (auto _ : state) MeasuredFrame(rt);
  state.counters["characters"] = static_cast<double>(Runtime::FindObjectsOfType<CharacterController>().size());
  Shutdown();
}
BENCHMARK(BM_HeadlessLevelFrame)->Unit(benchmark::kMicrosecond);
// The same first 600 racing frames every run: a fixed window for instruction
// counts (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*' ...).
BENCHMARK(BM_HeadlessLevelFrame)->Name("BM_HeadlessLevelFrame/first600")->Iterations(600)->Unit(benchmark::kMicrosecond);

// All six characters run circles of their own over the bricks near where they
// start: a scripted race that moves every character whether or not its AI moves
// yet, and keeps them (and the camera following the player) on the arena however
// long the benchmark runs.
struct ScriptedRace {
  std::vector<CharacterController*> characters;
  float t = 0;
  void Find() { characters = Runtime::FindObjectsOfType<CharacterController>(); }
  void Step() {
    t += kFrame;
    for (size_t i = 0; i < characters.size(); ++i) {
      float phase = t * 2.0f + float(i);
      Vector3 v = Vector3{std::cos(phase), 0, -std::sin(phase)} * 3.0f;  // radius 1.5 at 2 rad/s
      characters[i]->Move(v * kFrame + Vector3{0, -0.05f, 0});
    }
  }
};

void Report(benchmark::State& state, const RenderStats& stats) {
  state.counters["draws"] = stats.drawCalls;
  state.counters["shadow_draws"] = stats.shadowDrawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["instances"] = stats.instances;
}

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

void ReportTimes(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void BM_RaceFrameNull(benchmark::State& state) {
  if (!BootLevel()) {
    state.SkipWithError("Level1 did not load");
    return;
  }
  ScriptedRace race;
  race.Find();
  Runtime& rt = Runtime::Get();
  for (int i = 0; i < 60; ++i) {
    race.Step();
    rt.Frame(kFrame);
  }
  for (auto _ : state) {
    race.Step();
    MeasuredFrame(rt);
  }
  Report(state, RenderSystem::Get().device().Stats());
  state.counters["characters"] = static_cast<double>(race.characters.size());
  state.counters["renderers"] = static_cast<double>(RenderSystem::Get().world().RendererCount());
  Shutdown();
}
BENCHMARK(BM_RaceFrameNull)->Unit(benchmark::kMicrosecond);

void GlFrame(Window& window, ScriptedRace& race, Runtime& rt) {
  window.PumpEvents();
  race.Step();
  rt.Frame(kFrame);
  window.SwapBuffers();
  glFinish();
}

// The timed frames under their own symbol, so that a software renderer's frame can be
// counted in instructions without the warm-up's shader compiles (LP_NUM_THREADS=0
// valgrind --tool=callgrind --toggle-collect='*MeasuredGlFrame*' ... --benchmark_min_time=0).
[[gnu::noinline]] void MeasuredGlFrame(Window& window, ScriptedRace& race, Runtime& rt) { GlFrame(window, race, rt); }

// With ZELVAN_BENCH_SHOT=file.png the first measured frame is saved for a look.
void BM_RaceFrameGl(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY (run under xvfb-run for the GL figures)");
    return;
  }
  WindowSettings settings;
  settings.width = 540;
  settings.height = 960;
  settings.vsync = false;
  std::unique_ptr<Window> window = Window::Open(settings);
  // Arg: samples per pixel of the scene target (the window loop asks for 4).
  std::unique_ptr<GlRenderDevice> device = window ? GlRenderDevice::Create(static_cast<int>(state.range(0))) : nullptr;
  if (!window || !device) {
    state.SkipWithError("no GL 3.3 window");
    return;
  }
  RenderSystem& rs = RenderSystem::Get();
  rs.AttachWindow(window.get(), std::move(device));
  if (!BootLevel()) {
    rs.DetachWindow();
    state.SkipWithError("Level1 did not load");
    return;
  }
  ScriptedRace race;
  race.Find();
  Runtime& rt = Runtime::Get();
  for (int i = 0; i < 30; ++i) GlFrame(*window, race, rt);
  if (const char* shot = std::getenv("ZELVAN_BENCH_SHOT")) {
    race.Step();
    rt.Frame(kFrame);
    window->SavePng(shot);
    window->SwapBuffers();
  }
  std::vector<double> ms;
  ms.reserve(4096);
  double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    MeasuredGlFrame(*window, race, rt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  // CPU of every thread of the process (the driver's rasterizer threads among them)
  // per frame: what a machine with fewer cores has to fit into the frame.
  if (!ms.empty()) state.counters["cpu_ms"] = (ProcessCpuMs() - cpuBefore) / double(ms.size());
  Report(state, rs.device().Stats());
  ReportTimes(state, ms);
  Shutdown();
  rs.DetachWindow();
}
BENCHMARK(BM_RaceFrameGl)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
