/*
 * Checks, as an arena wakes, that its level can be ended. In a bonus scene it swaps each player's
 * level-end behaviour for the bonus one and stops there. Otherwise it looks for a podium or an end
 * passable in the final stage; if neither exists it logs an error and lays a trigger over the last
 * stage, which then serves as the finish.
 */
#include "game/level_end/LevelEndArena.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/Collider.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/contracts/ICollectiblePositionHolder.h"
#include "game/core/LevelLoader.h"
#include "game/level_end/BonusLevelEndBehaviour.h"
#include "game/level_end/EndPassableHolder.h"
#include "game/level_end/PlayerLevelEndBehaviour.h"
#include "game/level_end/StandingHolder.h"

namespace Zelvan::Entity::Environment::LevelEnd {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void LevelEndArena::Awake() {
  std::vector<Engine::Transform*> stages;
  Engine::Transform* finalStage = nullptr;
  for (int i = 0; i < transform()->childCount(); ++i) {
    Engine::Transform* c = transform()->GetChild(i);
    // A final stage counts by name alone, other stages by their component. The list keeps child
    // order, so its back is the last stage of the arena; with several finals the last one is kept.
    if (EndsWith(c->gameObject()->name(), "_Final")) {
      finalStage = c;
      stages.push_back(c);
    } else if (c->GetComponent<ICollectiblePositionHolder>()) {
      stages.push_back(c);
    }
  }
  if (SceneManagement::LevelLoader::IsBonusScene()) {
    // No race to finish: the countdown ends the bonus level, on its player.
    for (auto* p : Engine::Runtime::FindObjectsOfType<PlayerLevelEndBehaviour>(true)) {
      // The object is fetched first, since p can no longer be used once it is destroyed.
      Engine::GameObject* go = p->gameObject();
      Engine::Runtime::DestroyImmediate(p);
      if (!go->GetComponent<BonusLevelEndBehaviour>()) go->AddComponent<BonusLevelEndBehaviour>();
    }
    return;
  }
  // Both finishes are authored; the saved variant has already marked one for removal,
  // which still counts here.
  const bool finish = finalStage && (finalStage->GetComponentInChildren<StandingHolder>(true) ||
                                     finalStage->GetComponentInChildren<LevelEnds::EndPassableHolder>(true));
  // The authoring tool builds the bonus arena outside its scene; it has no finish to miss.
  if (finish || CollectibleSpawnAreaBase::authoring) return;
  // With no stage there is nothing to put a trigger on, and back() below needs a non-empty list.
  if (stages.empty()) {
    Engine::Log::Warning(Engine::Cat("Arena '", gameObject()->name(), "' has no stages: no finish"));
    return;
  }
  Engine::Log::Error(Engine::Cat("Arena '", gameObject()->name(),
                                 "' has no podium in a final stage: its level ends at the last stage"));
  FinishAtLastStage(stages.back());
}

void LevelEndArena::FinishAtLastStage(Engine::Transform* lastStage) {
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, minZ = minX, maxZ = -minX;
  std::vector<Engine::BoxCollider*> boxes;
  lastStage->GetComponentsInChildren(boxes, true);
  for (Engine::BoxCollider* b : boxes) {
    // Measures just the solid boxes directly under the stage; triggers and deeper pieces would
    // stretch the bounds.
    if (b->isTrigger || b->transform()->parent() != lastStage) continue;
    const Engine::Vector3 h = b->size * 0.5f;
    // The three bits of i pick the signs of x, y and z, so all eight corners are covered: i = 5 is
    // +x, -y, +z. Corners go through the transform because a turned box has other extremes in
    // world space.
    for (int i = 0; i < 8; ++i) {
      Engine::Vector3 p = b->transform()->TransformPoint(
          b->center + Engine::Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y);
      minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
  }
  // No box was measured: the limits still have their starting values, and no finish is made.
  if (minX > maxX) return;
  Engine::GameObject* go = Engine::GameObject::Create("LastStageFinish", lastStage);
  // Centred 2 above the lowest corner with a height of 2, the box reaches from 1 to 3 above it.
  go->transform()->SetPosition({(minX + maxX) / 2, minY + 2.0f, (minZ + maxZ) / 2});
  auto* box = go->AddComponent<Engine::BoxCollider>();
  // Half a unit is left free on each side: a stage 12 deep gets a trigger 11 deep.
  box->size = {maxX - minX - 1, 2, maxZ - minZ - 1};
  box->isTrigger = true;
  box->Rebuild();
  // MainLevelEndBehaviour looks for this component on the collider it enters, so touching the box
  // counts as a finish with standings.
  go->AddComponent<StandingHolder>();
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
