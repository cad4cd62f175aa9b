// One frame of the tween layer with N running tweens: colour fades through a setter,
// transform moves and punches, and a few sequences, as a busy results screen has.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using namespace Engine;

namespace {

void BM_TweenUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<GameObject*> objects;
  for (int i = 0; i < n / 4 + 1; ++i) objects.push_back(GameObject::Create("Tweened"));
  Color sink;
  auto startAll = [&] {
    Tween::KillAll();
    for (int i = 0; i < n; ++i) {
      Transform* t = objects[static_cast<size_t>(i / 4)]->transform();
      switch (i % 4) {
        case 0: Tween::Color(Color::white(), Color::clear(), 1e6f, [&sink](Color c) { sink = c; }).SetLink(t); break;
        case 1: Tween::Move(t, {1, 2, 3}, 1e6f).SetEase(Ease::OutBack); break;
        case 2: Tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 1e6f, 5); break;
        default: {
          SequenceRef s = Tween::Sequence();
          s.Append(Tween::LocalRotate(t, Quaternion::Euler(0, 90, 0), 5e5f)).AppendInterval(1.0f);
          s.SetLoops(-1).SetRealTime();
        }
      }
    }
  };
  startAll();
  TweenSystem& system = TweenSystem::Get();
  for (auto _ : state) system.Update(1.0f / 60.0f, 1.0f / 60.0f);
  state.counters["tweens"] = Tween::ActiveCount();
  Tween::KillAll();
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
