// Crossing costs: one engine frame (physics step included) of six characters on
// crossings of the first level's arena (two on bridges, one on a ladder, one on a
// slide, one on a trampoline, one collecting; "allocs" must stay 0), a path's
// point-at-distance query, and building an arena with its crossings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Joystick.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/ai/AIMovement.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/bricks/ColorPalette.h"
#include "game/characters/PathMovement.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/GameManager.h"
#include "game/GameTypes.h"
#include "engine/paths/PathCreator.h"
#include "game/passables/Passables.h"
#include "bench/BenchMain.h"
#include "tests/support/alloc/AllocationCounter.h"

#include "bench/BenchWorld.h"

namespace {

using namespace Engine;
using Zelvan::Entity::Collectibles::Collectors::CharacterCollectibleHandler;

// Each benchmark here declares its World before its other locals, so it is destroyed after them,
// on the early returns as well.
struct World : Bench::GameWorld {
  World() : GameWorld("zelvan_bench_crossings") {}
};

// Needs an existing area and a prefab that loads. The position is set after parenting, so it is
// relative to the area wherever the arena has put it.
GameObject* Place(const char* prefab, Component* area, Vector3 local) {
  GameObject* go = Runtime::Instantiate(Runtime::LoadPrefab(prefab), area->transform());
  go->transform()->SetLocalPosition(local);
  return go;
}

// Takes a world position. The controller is synchronised last, once the transform is at its new
// place, so that its next move starts from there. Objects without a controller are simply moved.
void Teleport(GameObject* c, Vector3 at) {
  c->transform()->SetPosition(at);
  c->transform()->SetRotation(Quaternion::identity());
  if (auto* cc = c->GetComponent<CharacterController>()) cc->SyncPosition();
}

void BM_CrossingFrame(benchmark::State& state) {
  World world;
  Runtime& rt = Runtime::Get();
  GameObject::Create("Palette")->AddComponent<Zelvan::DataHolders::ColorHolder>()->applyDefaultChoice = true;
  GameObject* arena = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/arenas/Guide0.json"));
  GameObject* all = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/Characters.json"));
  Runtime::Instantiate(Runtime::LoadPrefab("prefabs/BrickSpawner.json"));
  auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  // Has to precede the first use of the arena's stages and of the characters below.
  if (!arena || !all) {
    state.SkipWithError("the first level's prefabs are missing");
    return;
  }
  // HolderAt gives an interface without a transform of its own, hence the cast across to
  // Component.
  auto* stage0 = dynamic_cast<Component*>(Arena::HolderAt(0));
  // The placeholder bridge gives way to two real ones; the path kinds stand beside them.
  if (Transform* placeholder = stage0->transform()->Find("Crossings/Bridge0"))
    placeholder->gameObject()->SetActive(false);
  // Side by side at x = -3 and x = 3, one for each walker, so that the two do not get in each
  // other's way.
  GameObject* bridges[2] = {Place("prefabs/crossings/Bridge.json", stage0, {-3, 0, 8}),
                            Place("prefabs/crossings/Bridge.json", stage0, {3, 0, 8})};
  Place("prefabs/crossings/Ladder.json", stage0, {-6, 0, 4});
  Place("prefabs/crossings/Slide.json", stage0, {6, 0, 0});
  Place("prefabs/crossings/Trampoline.json", stage0, {0, 0, -4});
  rt.Frame(1.0f / 60);
  Zelvan::Core::GameManager::StartGame();
  rt.Frame(1.0f / 60);

  std::vector<GameObject*> c;
  // The order of the prefab's children decides the roles: c[0] is the player, c[1] and c[2] walk
  // the bridges, c[3] to c[5] take the ladder, the slide and the trampoline. The code below
  // indexes all six without checking the size.
  for (Transform* t : all->transform()->children()) c.push_back(t->gameObject());
  auto* playerMove = c[0]->GetComponent<Zelvan::Actions::Movement::PlayerMovement>();
  playerMove->joystick = stick;
  // Starts at 1 because the player is the one who collects; the five others get 14 collectibles in
  // advance.
  for (size_t i = 1; i < c.size(); ++i) c[i]->GetComponent<CharacterCollectibleHandler>()->AddHackyCollectible(14);
  rt.Frame(1.0f / 60);
  // The foot lies one unit in front of the bridge along z. Only the z of top is used later, in the
  // lap test: top is foot + 10.5 and the test subtracts 2.5, so a walker goes back after 8 units.
  Vector3 foot[2] = {bridges[0]->transform()->position() + Vector3(0, 0, -1),
                     bridges[1]->transform()->position() + Vector3(0, 0, -1)};
  Vector3 top[2] = {foot[0] + Vector3(0, 3, 10.5f), foot[1] + Vector3(0, 3, 10.5f)};
  GameObject* walkers[2] = {c[1], c[2]};
  // Steered straight up the bridge and into the paths, as their controllers would.
  Zelvan::Actions::Movement::AIMovement* steer[5];
  for (int i = 0; i < 5; ++i) steer[i] = c[1 + i]->GetComponent<Zelvan::Actions::Movement::AIMovement>();
  for (int b = 0; b < 2; ++b) Teleport(walkers[b], foot[b]);
  // Converted to world space because Teleport expects it. Each point lies 0.8 in front of its
  // crossing: the ladder stands at z = 4 and its rider starts at 3.2.
  Vector3 pathFeet[3] = {stage0->transform()->TransformPoint({-6, 0, 3.2f}),
                         stage0->transform()->TransformPoint({6, 0, -0.8f}),
                         stage0->transform()->TransformPoint({0, 0, -4.8f})};
  PathMovementBase* riders[3];
  for (int r = 0; r < 3; ++r) {
    Teleport(c[3 + r], pathFeet[r]);
    riders[r] = c[3 + r]->GetComponent<PathMovementBase>();
  }
  float t = 0;
  int laps = 0;
  // Warm-up and measurement share this lambda, and t and laps live outside it, so the measured
  // frames carry on where the warm-up stopped.
  auto frame = [&] {
    t += 1.0f / 60;
    // The stick points along a unit circle at 0.7 radians a second, a full turn in about 9
    // seconds, which keeps the player moving without leading it away in one direction.
    stick->SetInputForTests({std::cos(t * 0.7f), std::sin(t * 0.7f)});
    // Round and round: bridge walkers back to the foot near the top, riders back
    // to the start of their path near its end.
    for (int b = 0; b < 2; ++b)
      if (walkers[b]->transform()->position().z > top[b].z - 2.5f) Teleport(walkers[b], foot[b]), ++laps;
    // All five are steered, the riders too, and before the engine frame, so that the direction is
    // set when that frame runs.
    for (auto* m : steer) m->MoveTo(Vector3::forward());
    // A rider not on a path is left alone. Rewinding half a unit early keeps a ride from finishing
    // as long as a frame covers less than that: on a path 8 long it happens beyond 7.5.
    for (PathMovementBase* r : riders)
      if (r->Activated() && r->path() && r->distanceTravelled > r->path()->length() - 0.5f) r->distanceTravelled = 0;
    rt.Frame(1.0f / 60);
  };
  // Four seconds of play let the riders get onto their paths and buffers grow before allocations
  // are counted.
  for (int i = 0; i < 240; ++i) frame();
  TestSupport::AllocationCounter::Start();
  for (auto _ : state) frame();
  // An average per frame, so a single allocation in 1,000 frames shows as 0.001, not as 0.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(TestSupport::AllocationCounter::Stop()),
                                                benchmark::Counter::kAvgIterations);
  // Tells whether the measured load was the intended one: 3 means that all the riders were still
  // on their paths at the end. The lap count includes the laps of the warm-up.
  int onPath = 0;
  for (PathMovementBase* r : riders) onPath += r->Activated();
  state.counters["onPath"] = onPath;
  state.counters["bridgeLaps"] = laps;
}
BENCHMARK(BM_CrossingFrame)->Unit(benchmark::kMicrosecond);

void BM_PathPointAtDistance(benchmark::State& state) {
  World world;
  GameObject* go = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/crossings/Trampoline.json"));
  auto* path = go ? go->GetComponentInChildren<PathCreator>() : nullptr;
  // Covers both a prefab that gave no object and an object without a path.
  if (!path) {
    state.SkipWithError("prefabs/crossings/Trampoline.json is missing");
    return;
  }
  float d = 0, length = path->length();
  for (auto _ : state) {
    d += 0.173f;
    // One subtraction is enough while the path is at least one step long. On a path of length 5,
    // 4.9 becomes 5.073 and wraps to 0.073, so the query always gets a distance within the path.
    if (d > length) d -= length;
    benchmark::DoNotOptimize(path->GetPointAtDistance(d, EndOfPathInstruction::Stop));
  }
}
BENCHMARK(BM_PathPointAtDistance);

void BM_BuildArenaWithCrossings(benchmark::State& state) {
  World world;
  // The prefabs are loaded once, ahead of the loop, so the time is that of instantiating them and
  // not of reading files.
  Prefab arena = Runtime::LoadPrefab("prefabs/arenas/Guide0.json");
  Prefab kinds[4] = {
      Runtime::LoadPrefab("prefabs/crossings/Bridge.json"), Runtime::LoadPrefab("prefabs/crossings/Ladder.json"),
      Runtime::LoadPrefab("prefabs/crossings/Slide.json"), Runtime::LoadPrefab("prefabs/crossings/Trampoline.json")};
  if (!arena) {
    state.SkipWithError("prefabs/arenas/Guide0.json is missing");
    return;
  }
  for (auto _ : state) {
    GameObject* a = Runtime::Instantiate(arena);
    // A stage the arena does not have gives a null cast and is skipped. With all three present,
    // twelve crossings are added to the arena.
    for (int s = 0; s < 3; ++s)
      if (auto* area = dynamic_cast<Component*>(Arena::HolderAt(s)))
        for (const Prefab& k : kinds) Runtime::Instantiate(k, area->transform());
    Runtime::Get().Frame(1.0f / 60);  // the crossings start
    state.PauseTiming();
    // The added crossings hang below the arena's areas and go with it. The removal is immediate,
    // so the next iteration does not meet the old stages, and it stays off the clock.
    Runtime::DestroyImmediate(a);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildArenaWithCrossings)->Unit(benchmark::kMillisecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
