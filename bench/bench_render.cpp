// One game-like frame: six characters built from primitives, 300 bricks and three
// platforms at 540x960. The null backend measures the CPU side (culling,
// visibility, batching, particles, trails); the GL backend the whole frame on
// whatever GL the display offers (llvmpipe under Xvfb here).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/render/null/NullRenderDevice.h"

using namespace Engine;

namespace {

// Takes the scale before the rotation, while Matrix4x4::TRS wants the rotation first, so mind the
// order when passing more than a position.
Matrix4x4 Trs(Vector3 p, Vector3 s = Vector3::one(), Quaternion q = Quaternion::identity()) {
  return Matrix4x4::TRS(p, q, s);
}

// Holds the render world and the ids that Step needs to animate it. The ids belong to this world
// alone, and characters and trails run in parallel: Step uses one index for both, so they must be
// filled together.
struct Scene {
  RenderWorld world;
  std::vector<RendererId> characters;
  std::vector<TrailId> trails;
  ParticlesId dust;
  float t = 0;

  Scene() {
    MaterialPtr ground = Material::Create(ShaderKind::Lit, Color(0.55f, 0.6f, 0.65f), "platform");
    MaterialPtr brick = Material::Create(ShaderKind::Lit, Color(0.9f, 0.4f, 0.2f), "brick");
    MaterialPtr skin = Material::Create(ShaderKind::Lit, Color(0.3f, 0.6f, 0.95f), "skin");
    MaterialPtr eyes = Material::Create(ShaderKind::Unlit, Color::black(), "eyes");
    MeshPtr platform = MeshFactory::Box({12, 1, 20});
    MeshPtr ramp = MeshFactory::Ramp({4, 1, 3});
    for (int i = 0; i < 3; ++i) {
      world.CreateRenderer(platform, ground, Trs({0, -0.5f, 10.0f + i * 24.0f}));
      world.CreateRenderer(ramp, ground, Trs({0, 0.5f, 21.5f + i * 24.0f}));
    }
    MeshPtr body = MeshFactory::Capsule(0.35f, 1.2f, 16, 4);
    MeshPtr head = MeshFactory::Sphere(0.3f, 16, 8);
    MeshPtr eye = MeshFactory::Sphere(0.06f, 8, 4);
    // The last field of each part picks its material slot: body and head use 0, the eyes 1, in the
    // order of the slots array below. The parts hold raw pointers, so the three meshes must stay
    // alive until Combine returns.
    CombineInstance parts[] = {
        {body.get(), Trs({0, 0.6f, 0}), 0},
        {head.get(), Trs({0, 1.45f, 0}), 0},
        {eye.get(), Trs({-0.1f, 1.5f, 0.27f}), 1},
        {eye.get(), Trs({0.1f, 1.5f, 0.27f}), 1},
    };
    MeshPtr character = MeshFactory::Combine(parts, "Runner");
    MaterialPtr slots[] = {skin, eyes};
    for (int i = 0; i < 6; ++i) {
      RendererId id = world.CreateRenderer(character, slots, Trs({-4.0f + i * 1.6f, 0, 2}));
      // All six characters share one mesh and the same materials; the tint is set per renderer
      // through a property block, so no material is duplicated for it.
      MaterialPropertyBlock block;
      block.SetColor("_BaseColor", Color(0.2f + i * 0.13f, 0.5f, 0.9f - i * 0.1f));
      world.SetPropertyBlock(id, block);
      characters.push_back(id);
      TrailSettings ts;
      ts.startWidth = 0.3f;
      ts.startColor = Color(1, 1, 1, 0.6f);
      trails.push_back(world.CreateTrail(ts));
    }
    MeshPtr brickMesh = MeshFactory::Box({0.4f, 0.25f, 0.3f});
    for (int i = 0; i < 300; ++i) {
      // Fills 15 columns, then 5 rows in depth, then 4 layers of 75 bricks. Brick 299 is column
      // 14, row 4, layer 3, which puts it at x 3.32, y 0.905, z 9.4.
      RendererId id = world.CreateRenderer(
          brickMesh, brick, Trs({-3.4f + (i % 15) * 0.48f, 0.125f + (i / 75) * 0.26f, 7.0f + ((i / 15) % 5) * 0.6f}));
      MaterialPropertyBlock block;
      block.SetColor("_BaseColor", Color(0.9f, 0.3f + (i % 5) * 0.1f, 0.2f));
      world.SetPropertyBlock(id, block);
    }
    ParticleSettings ps;
    ps.rateOverTime = 60;
    ps.lifetime = {0.6f, 1.0f};
    ps.speed = {1, 3};
    ps.gravityModifier = 0.5f;
    ps.startColor = Color(1, 0.9f, 0.6f, 1);
    ps.endColor = Color(1, 0.9f, 0.6f, 0);
    dust = world.CreateParticles(ps);
    world.GetParticles(dust)->Play();
    world.light.direction = {0.4f, -1.0f, 0.6f};
  }

  // Characters run back and forth in front of the brick wall; the camera follows
  // from behind and above, so the bricks stay in view.
  void Step() {
    // Time advances by a fixed 1/60 s however long the frame really took, so the same frame number
    // shows the same poses on a fast or a slow machine.
    t += 1.0f / 60.0f;
    // Swings between 2 and 7, starting at 2 and reaching 7, the depth of the front brick row, when
    // t is pi. A full loop takes about 377 frames.
    float z = 2 + 2.5f * (1 - std::cos(t));
    for (size_t i = 0; i < characters.size(); ++i) {
      // The index shifts each hop by one radian, so the characters don't bounce in step. This
      // position replaces the one given in the constructor from the first Step on.
      Vector3 p{-3.0f + i * 1.2f, std::fabs(std::sin(t * 6 + i)) * 0.3f, z};
      world.SetMatrix(characters[i], Trs(p));
      world.SetTrailPosition(trails[i], p + Vector3{0, 0.6f, 0});
    }
    world.GetParticles(dust)->SetTransform({0, 0.1f, z}, Quaternion::Euler(-60, 0, 0));
    world.camera.position = {0, 7, z - 9};
    world.camera.rotation = Quaternion::Euler(30, 0, 0);
    // Runs last, so the world advances with the trail, emitter and camera positions of this frame
    // and not the previous one.
    world.Update(1.0f / 60.0f);
  }
};

// Sorts the caller's samples in place, so their time order is lost. With 200 samples the median is
// element 100 and the 95th percentile element 190.
void ReportTimes(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void BM_NullFrame(benchmark::State& state) {
  Scene scene;
  NullRenderDevice device;
  // One simulated second outside the timing. Dust particles live at most 1.0 s, so their number
  // has levelled off when measuring starts.
  for (int i = 0; i < 60; ++i) {
    scene.Step();
    scene.world.Render(device, {0, 0, 540, 960});
  }
  for (auto _ : state) {
    scene.Step();
    scene.world.Render(device, {0, 0, 540, 960});
    benchmark::DoNotOptimize(device.Stats().drawCalls);
  }
  state.counters["draws"] = device.Stats().drawCalls;
  state.counters["shadow_draws"] = device.Stats().shadowDrawCalls;
  state.counters["instances"] = device.Stats().instances;
  state.counters["triangles"] = device.Stats().triangles;
}
BENCHMARK(BM_NullFrame);

// Args: shadows (0/1), render scale in percent, shadow map size. With
// ZELVAN_BENCH_SHOT=file.png the first measured frame is saved for a look.
void BM_GlFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY (run under xvfb-run for the GL figures)");
    return;
  }
  // Static, so all argument sets share one window and device. The device is declared second and
  // therefore destroyed first, while its window still exists.
  static std::unique_ptr<Window> window;
  static std::unique_ptr<GlRenderDevice> device;
  if (!window) {
    // The device is created only along with a newly opened window: if opening fails, the next run
    // tries again, but if only the device fails, later runs are skipped too.
    window = Window::Open({});
    if (window) device = GlRenderDevice::Create();
  }
  if (!window || !device) {
    state.SkipWithError("no GL 3.3 window");
    return;
  }
  Scene scene;
  scene.world.shadows.enabled = state.range(0) != 0;
  scene.world.SetRenderScale(float(state.range(1)) / 100.0f);
  scene.world.shadows.mapSize = static_cast<int>(state.range(2));
  auto frame = [&] {
    window->PumpEvents();
    scene.Step();
    scene.world.Render(*device, window->Viewport());
    window->SwapBuffers();
    // Waits until GL has finished all its commands; without it the clock could stop while drawing
    // is still queued.
    glFinish();
  };
  for (int i = 0; i < 30; ++i) frame();
  // An extra frame, drawn after the warm-up and outside the timed loop. It is saved before the
  // swap, because the back buffer's content is undefined afterwards.
  if (const char* shot = std::getenv("ZELVAN_BENCH_SHOT")) {
    scene.Step();
    scene.world.Render(*device, window->Viewport());
    window->SavePng(shot);
    window->SwapBuffers();
  }
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  state.counters["draws"] = device->Stats().drawCalls;
  state.counters["shadow_draws"] = device->Stats().shadowDrawCalls;
  state.counters["triangles"] = device->Stats().triangles;
  ReportTimes(state, ms);
}
// Each later set changes one thing against the first: a larger shadow map, no shadows, then half
// the render scale.
BENCHMARK(BM_GlFrame)
    ->Args({1, 100, 1024})
    ->Args({1, 100, 2048})
    ->Args({0, 100, 1024})
    ->Args({1, 50, 1024})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The component path: the first level scene loaded from its file, with 300 bricks
// as MeshRenderer objects (60 of them moving each frame, so their transforms sync)
// and the engine frame run as the game runs it. Arg: bricks moved per frame.
void BM_ComponentFrame(benchmark::State& state) {
  Log::SetLevel(LogLevel::Error);  // the game's own types are not registered here
  Runtime::Reset();
  // Must come before the scene is loaded, so that the render components named in its file can be
  // created.
  RegisterRenderTypes();
  SceneManager::SetBuildList({{"Level1", "scenes/Level1.json"}});
  SceneManager::LoadScene("Level1");
  Runtime& rt = Runtime::Get();
  rt.Frame(1.0f / 60.0f);
  MaterialPtr brick = Material::Create(ShaderKind::Lit, Color(0.9f, 0.4f, 0.2f), "brick");
  MeshPtr brickMesh = MeshRenderer::Primitive({"box", {0.4f, 0.25f, 0.3f}});
  std::vector<Transform*> bricks;
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Brick");
    go->transform()->SetPosition({-3.4f + (i % 15) * 0.48f, 0.125f + (i / 75) * 0.26f, 7.0f + ((i / 15) % 5) * 0.6f});
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMesh(brickMesh);
    r->SetSharedMaterial(brick);
    bricks.push_back(go->transform());
  }
  // Used directly as an index bound into bricks, so an argument must not exceed 300.
  int moved = static_cast<int>(state.range(0));
  float t = 0;
  auto frame = [&] {
    t += 1.0f / 60.0f;
    // Turns each moved brick by 1.5 degrees a frame, so its transform really changes every time
    // and has to be synced again.
    for (int i = 0; i < moved; ++i) bricks[i]->SetLocalEulerAngles({0, t * 90.0f + float(i), 0});
    rt.Frame(1.0f / 60.0f);
  };
  for (int i = 0; i < 60; ++i) frame();
  for (auto _ : state) frame();
  // A reference into the live device, so the counters are filled before Reset.
  const RenderStats& stats = RenderSystem::Get().device().Stats();
  state.counters["draws"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  Runtime::Reset();
}
// The run with 0 is the baseline; the others show what syncing a fifth of the bricks, or all of
// them, adds.
BENCHMARK(BM_ComponentFrame)->Arg(0)->Arg(60)->Arg(300);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
