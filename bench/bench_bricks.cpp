// Brick costs: the level start (a spawn area loading, sorting and shuffling 130
// spots, then the spawner laying 120 bricks for six characters) and one second of
// play (60 frames) with all six characters running over their own bricks.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Collider.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/bricks/CollectibleBase.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/contracts/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/GameTypes.h"

namespace {

using namespace Engine;
using Zelvan::Entity::Collectibles::CollectibleBase;
using Zelvan::Entity::Collectibles::CollectibleSpawnerBase;
using Zelvan::Entity::Collectibles::ICollectible;
using Zelvan::Entity::Collectibles::Collectors::CharacterCollectibleHandler;
using Zelvan::Entity::Environment::CollectibleSpawnAreaBase;
using Zelvan::Entity::Environment::GridCollectibleSpawnArea;

// Raw pointers into the scene that Build makes, so a Level must not be used past the
// Runtime::Reset that closes its iteration.
struct Level {
  CollectibleSpawnAreaBase* area = nullptr;
  std::vector<GameObject*> characters;
  // Filled by Build but handed to the area only in StartLevel, which keeps the loading, sorting
  // and shuffling inside the timed part.
  Zelvan::DataHolders::CollectiblePositionData spots;
};

// Palette, a one-stage arena with a 13 x 10 spot grid, the six characters and the
// spawner, all awake and started; the spots are not loaded yet.
Level Build() {
  Runtime::Reset();
  // The brick registry is static and not part of a Level, so it is reset next to the runtime;
  // BM_LevelStart's count of 120 relies on starting from an empty one.
  Zelvan::Entity::Collectibles::CollectibleSpawnerBase::ResetForTests();
  // A fixed seed gives each iteration the same random sequence, so the iterations stay comparable.
  Random::InitState(7);
  Level l;
  GameObject::Create("Palette")->AddComponent<Zelvan::DataHolders::ColorHolder>()->applyDefaultChoice = true;
  GameObject* arena = GameObject::Create("Arena");
  // Kept inactive until the area and the ground are in place, so that the arena wakes with its
  // whole hierarchy at SetActive(true).
  arena->SetActive(false);
  arena->AddComponent<Arena>();
  GameObject* area = GameObject::Create("BenchArea", arena->transform());
  l.area = area->AddComponent<GridCollectibleSpawnArea>();
  GameObject* ground = GameObject::Create("Ground", area->transform());
  ground->SetLayer(Zelvan::GameLayers::Ground);
  // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height of the spots.
  // Its 60 x 50 extent reaches well past the grid's 12 x 9.
  ground->transform()->SetLocalPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {60, 1, 50};
  // The flag is static, so it is raised just for the activation and lowered again before anything
  // else is instantiated.
  CollectibleSpawnAreaBase::authoring = true;  // the spots come in the timed part
  arena->SetActive(true);
  CollectibleSpawnAreaBase::authoring = false;
  GameObject* all = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/Characters.json"));
  for (Transform* t : all->transform()->children()) l.characters.push_back(t->gameObject());
  Runtime::Instantiate(Runtime::LoadPrefab("prefabs/BrickSpawner.json"));
  Runtime::Get().RunFrames(1);
  // The column is i % 13 and the row is i / 13, an integer division done before the cast. Spot 0
  // lies at (-6, 0, -4.5) and spot 129, column 12 of row 9, at (6, 0, 4.5). With 120 bricks to
  // lay, ten spots stay free.
  for (int i = 0; i < 130; ++i)
    l.spots.positions.push_back({-6.0f + static_cast<float>(i % 13), 0, -4.5f + static_cast<float>(i / 13)});
  return l;
}

// The spots must be loaded before the game starts, because the bricks are laid on them. The
// lay-out is complete on return without a frame being run: BM_LevelStart counts the bricks
// straight afterwards.
void StartLevel(Level& l) {
  l.area->LoadPositions(l.spots);
  Zelvan::Core::GameManager::StartGame();
}

void BM_LevelStart(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  Zelvan::RegisterGameTypes();
  for (auto _ : state) {
    state.PauseTiming();
    Level l = Build();
    state.ResumeTiming();
    StartLevel(l);
    state.PauseTiming();
    // The item rate below assumes 120 bricks per iteration, so a lay-out of another size is
    // reported as an error instead of a time.
    if (CollectibleSpawnerBase::_collectibles.Count() != 120) state.SkipWithError("the lay-out is not 120 bricks");
    Runtime::Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond);

// Each character heads for a lying brick of its own colour, 0.1 a frame.
void Steer(const std::vector<GameObject*>& characters, std::vector<Handle<CollectibleBase>>& targets) {
  // Both vectors share the index i, so targets needs one entry per character. An entry survives
  // from frame to frame, and the search over all bricks runs only once its brick is gone or no
  // longer on the ground.
  for (size_t i = 0; i < characters.size(); ++i) {
    GameObject* c = characters[i];
    auto* h = c->GetComponent<CharacterCollectibleHandler>();
    if (!targets[i] || !targets[i]->OnGround()) {
      targets[i] = nullptr;
      float best = 1e9f;
      CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* b, const auto&) {
        if (!b->OnGround() || b->Color() != h->color()) return;
        float d = Vector3::Distance(b->position(), c->transform()->position());
        // The comparison is strict, so of two equally distant bricks the one visited first wins.
        if (d < best) {
          best = d;
          targets[i] = dynamic_cast<CollectibleBase*>(b);
        }
      });
    }
    // With no brick of its colour on the ground the character stands still for this frame and
    // searches again in the next.
    if (!targets[i]) continue;
    Vector3 d = targets[i]->position() - c->transform()->position();
    // Only the horizontal offset counts; a height difference would otherwise use up part of the
    // step.
    d.y = 0;
    // The step is capped by the remaining distance: from 0.04 away the character moves 0.04, not
    // 0.1, and so does not overshoot the brick and swing back.
    c->GetComponent<CharacterController>()->Move(d.normalized() * std::min(0.1f, d.magnitude()));
  }
}

void BM_OneSecondOfCollecting(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  Zelvan::RegisterGameTypes();
  int collected = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Level l = Build();
    StartLevel(l);
    Runtime::Get().RunFrames(1);
    std::vector<Handle<CollectibleBase>> targets(l.characters.size());
    state.ResumeTiming();
    for (int f = 0; f < 60; ++f) {
      Steer(l.characters, targets);
      Runtime::Get().Frame(1.0f / 60);
    }
    state.PauseTiming();
    // Adds what each character holds when the second ends. The counter divides the total by the
    // iterations, and as an iteration plays one second the result is a rate per second of play.
    for (GameObject* c : l.characters) collected += c->GetComponent<CharacterCollectibleHandler>()->ballCount();
    Runtime::Reset();
    state.ResumeTiming();
  }
  state.counters["bricksPerSecond"] =
      benchmark::Counter(static_cast<double>(collected), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneSecondOfCollecting)->Unit(benchmark::kMillisecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
