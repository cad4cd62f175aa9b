// Path queries as path movement asks them every frame: a point (and a rotation) at
// a distance along an authored trampoline arc and a ladder, through the end rule.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/paths/PathCreator.h"

using namespace Engine;

namespace {

BezierPathData Arc() {
  BezierPathData d;
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 6, 4}, Vector3{0, 9, 12}, Vector3{0, 7, 20}, Vector3{0, 4, 26}})
    d.anchors.push_back({p});
  return d;
}

void BM_PointAtDistance(benchmark::State& state) {
  BezierPath path;
  path.Build(Arc());
  const float step = path.length() / 997.0f;
  float d = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.PointAtDistance(d, EndOfPathInstruction::Stop));
    d += step;
    if (d > path.length()) d -= path.length();
  }
  state.counters["samples"] = static_cast<double>(path.length() / BezierPath::kSampleSpacing);
}
BENCHMARK(BM_PointAtDistance);

// The component's world-space query: local point, then the owner's transform.
void BM_PathCreatorPointAndRotation(benchmark::State& state) {
  GameObject* parent = GameObject::Create("Crossing");
  GameObject* go = GameObject::Create("Trampoline");
  go->transform()->SetParent(parent->transform());
  parent->transform()->SetPosition({3, 1, -4});
  go->transform()->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  auto* path = go->AddComponent<PathCreator>();
  path->SetPath(Arc());
  const float step = path->length() / 997.0f;
  float d = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path->GetPointAtDistance(d, EndOfPathInstruction::Stop));
    benchmark::DoNotOptimize(path->GetRotationAtDistance(d, EndOfPathInstruction::Stop));
    d += step;
    if (d > path->length()) d -= path->length();
  }
}
BENCHMARK(BM_PathCreatorPointAndRotation);

void BM_BuildArcTable(benchmark::State& state) {
  BezierPathData data = Arc();
  BezierPath path;
  for (auto _ : state) {
    path.Build(data);
    benchmark::DoNotOptimize(path.length());
  }
}
BENCHMARK(BM_BuildArcTable);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
