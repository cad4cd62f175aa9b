/*
 * Gathers the areas beneath the arena into one static list when it wakes; an area's place in that
 * list is its index. The lookups depend on Awake having run, and return null when no area fits.
 * OnCreated comes last, so its listener finds the list and the step count filled.
 */
#include "game/bricks/Arena.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/contracts/LevelSetup.h"
#include "game/passables/GenericObstacle.h"
#include "game/publisher/GAEventHandler.h"

using Zelvan::Entity::Environment::ICollectiblePositionHolder;

void Arena::Awake() {
  // The list outlives a single arena, so areas left from an earlier one would shift every index.
  _holders.clear();
  std::vector<Engine::Component*> all;
  GetComponentsInChildren(all, true);
  for (Engine::Component* c : all)
    if (dynamic_cast<ICollectiblePositionHolder*>(c)) _holders.emplace_back(c);

  std::vector<Zelvan::Entity::Collectibles::Placers::ICollectiblePlacer*> steps;
  GetComponentsInChildren(steps, true);
  stepSlotCount_ = static_cast<int>(steps.size());
  GAEventHandler::TotalStepCountOnLevel(stepSlotCount_);

  if (LevelRemovesObstacles(Zelvan::LevelSetup::Current().level)) {
    std::vector<GenericObstacle*> obstacles;
    GetComponentsInChildren(obstacles, true);
    for (GenericObstacle* o : obstacles) Engine::Runtime::Destroy(o->gameObject());
  }
  // No collector to ask here: the level's garbage is freed as it goes.
  if (OnCreated) OnCreated(*this);
}

ICollectiblePositionHolder* Arena::HolderAt(int i) {
  if (i < 0 || i >= static_cast<int>(_holders.size())) return nullptr;
  return dynamic_cast<ICollectiblePositionHolder*>(_holders[static_cast<size_t>(i)].get());
}

ICollectiblePositionHolder* Arena::GetNext(const ICollectiblePositionHolder* holder, int incAmount) {
  const int n = static_cast<int>(_holders.size());
  if (n - 1 <= 0 || !holder) return nullptr;
  int found = -1;
  // The last area is left out of the search: asked from it, the answer is null without a log,
  // whatever incAmount is. With 3 areas, 1 on from area 1 gives area 2, while 2 on gives 3, which
  // is logged and refused.
  for (int i = 0; i < n - 1; ++i)
    if (HolderAt(i) == holder) found = i;
  if (found < 0) return nullptr;
  const int target = found + incAmount;
  if (target < 0 || target >= n) {
    // The crossing asks past the chain; reading outside the list would crash.
    Engine::Log::Error(Engine::Cat("Arena.GetNext: ", incAmount, " places after area ", found, " leaves the ", n,
                                   " areas of the arena"));
    return nullptr;
  }
  return HolderAt(target);
}

Engine::GameObject* Arena::GetPassableHolderFromIndex(int i) {
  // Casts across from the interface to the component to reach its transform; a null from a bad
  // index stays null and is logged below.
  auto* area = dynamic_cast<Engine::Component*>(HolderAt(i));
  if (!area) {
    Engine::Log::Error(Engine::Cat("Arena.GetPassableHolderFromIndex: no area ", i));
    return nullptr;
  }
  Engine::Transform* crossings = area->transform()->Find("Crossings");
  if (!crossings) {
    Engine::Log::Warning(Engine::Cat("Area '", area->gameObject()->name(), "' has no \"Crossings\" child"));
    return nullptr;
  }
  return crossings->gameObject();
}
