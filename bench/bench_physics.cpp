// Physics cost of one level frame: three 12 x 20 platforms joined by ramps, side
// walls, 300 resting bricks each with a pick-up trigger riding it, 100 static
// trigger volumes and 6 characters walking loops. Bricks use the recommended
// layout: the brick body on a layer characters walk through, the pick-up volume
// attached to the body on a layer that only meets characters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/physics/PhysicsWorld.h"

using namespace Engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kCharacterLayer = 8, kBrickLayer = 9, kPickupLayer = 10;

struct Walker {
  ControllerId id;
  Vector3 center;
  float phase;
  float vertical = 0.0f;
};

class Level {
 public:
  Level() {
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer)
      world.SetLayerCollision(kPickupLayer, layer, layer == kCharacterLayer);
    world.SetLayerCollision(kBrickLayer, kCharacterLayer, false);
    uint32_t seed = 12345;
    auto random = [&seed](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int p = 0; p < 3; ++p) {
      Vector3 top{0, 1.5f * p, 28.0f * p};  // centre of the platform's top face
      StaticBox(top + Vector3{0, -0.5f, 0}, {12, 1, 20});
      StaticBox(top + Vector3{-6.25f, 0.75f, 0}, {0.5f, 1.5f, 20});  // side walls
      StaticBox(top + Vector3{6.25f, 0.75f, 0}, {0.5f, 1.5f, 20});
      if (p < 2) {  // ramp from this platform's far end up to the next one
        float rise = 1.5f, run = 8.0f;
        Quaternion tilt = Quaternion::Euler(-std::atan2(rise, run) * Mathf::Rad2Deg, 0, 0);
        Vector3 mid = top + Vector3{0, rise * 0.5f, 10 + run * 0.5f};
        StaticBox(mid + tilt * Vector3{0, -0.25f, 0}, {4, 0.5f, std::sqrt(rise * rise + run * run)}, tilt);
      }
      for (int i = 0; i < 100; ++i) Brick(top + Vector3{-4.5f + (i % 10), 0.1f, -9.0f + 2.0f * (i / 10)});
      int zones = p < 2 ? 33 : 34;
      for (int i = 0; i < zones; ++i) Zone(top + Vector3{random(-5, 5), 1, random(-9, 9)});
      for (int i = 0; i < 2; ++i) AddWalker(top + Vector3{0, 0, i == 0 ? -4.5f : 4.5f}, i * 3.0f);
    }
  }

  // One frame of the characters (a Move each, as their per-frame update does).
  void MoveWalkers(int frame) {
    for (Walker& w : walkers) Move(w, frame);
  }
  void Move(Walker& w, int frame) {
    float a = w.phase + frame * kStep * 1.5f;  // 6 units/s on a 4-unit circle
    Vector3 along{std::cos(a), 0, -std::sin(a)};
    world.Move(w.id, along * (6.0f * kStep) + Vector3{0, w.vertical * kStep, 0}, kStep);
    w.vertical = world.IsGrounded(w.id) ? w.vertical * (1 - kStep * 10) : w.vertical - 25.0f * kStep;
  }

  PhysicsWorld world;
  std::vector<Walker> walkers;
  std::vector<ColliderId> bricks;

 private:
  void StaticBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity()) {
    ColliderDef def;
    def.shape = ShapeDef::Box({}, size);
    def.pose = {center, rotation, Vector3::one()};
    world.CreateCollider(def);
  }
  void Brick(Vector3 position) {
    ColliderDef def;
    def.shape = ShapeDef::Box({}, {0.6f, 0.2f, 0.3f});
    def.pose.position = position;
    def.layer = kBrickLayer;
    def.body.type = BodyType::Dynamic;
    def.body.mass = 0.2f;
    ColliderId body = world.CreateCollider(def);
    ColliderDef pickup;
    pickup.shape = ShapeDef::Box({}, {0.7f, 0.3f, 0.4f});
    pickup.isTrigger = true;
    pickup.layer = kPickupLayer;
    pickup.attachedTo = body;
    world.CreateCollider(pickup);
    bricks.push_back(body);
  }
  void Zone(Vector3 center) {
    ColliderDef def;
    def.shape = ShapeDef::Box({}, {1, 2, 1});
    def.pose.position = center;
    def.isTrigger = true;
    world.CreateCollider(def);
  }
  void AddWalker(Vector3 center, float phase) {
    CharacterControllerDef def;
    def.position = center + Vector3{4 * std::sin(phase), 0.05f, 4 * std::cos(phase)};
    def.center = {0, 1, 0};
    def.radius = 0.4f;
    def.height = 1.8f;
    def.layer = kCharacterLayer;
    walkers.push_back({world.CreateController(def), center, phase});
  }
};

// Warm until the bricks sleep, as they do a few seconds into a level.
Level& WarmLevel() {
  static Level* level = [] {
    auto* l = new Level();
    for (int f = 0; f < 300; ++f) {
      l->MoveWalkers(f);
      l->world.Step(kStep);
    }
    return l;
  }();
  return *level;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

template <class F>
void Timed(benchmark::State& state, F&& body) {
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    body();
    auto t1 = std::chrono::steady_clock::now();
    if (samples.size() < samples.capacity())
      samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  state.counters["median_us"] = Median(samples);
}

// The whole physics part of a frame: six Moves then one fixed step.
void BM_PhysicsFrame(benchmark::State& state) {
  Level& level = WarmLevel();
  static int frame = 300;
  double events = 0;
  Timed(state, [&] {
    level.MoveWalkers(frame++);
    level.world.Step(kStep);
    events += static_cast<double>(level.world.TriggerStays().size());
  });
  int asleep = 0;
  for (ColliderId b : level.bricks) asleep += level.world.IsSleeping(b) ? 1 : 0;
  state.counters["bricks_asleep"] = asleep;
  state.counters["trigger_stays"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsFrame);

void BM_StepOnly(benchmark::State& state) {
  Level& level = WarmLevel();
  Timed(state, [&] { level.world.Step(kStep); });
}
BENCHMARK(BM_StepOnly);

// One character's Move while walking its loop over ramps, walls and zones.
void BM_ControllerMove(benchmark::State& state) {
  Level& level = WarmLevel();
  static int frame = 300;
  size_t next = 0;
  Timed(state, [&] {
    level.Move(level.walkers[next], frame);
    if (++next == level.walkers.size()) {
      next = 0;
      ++frame;
    }
  });
}
BENCHMARK(BM_ControllerMove);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
