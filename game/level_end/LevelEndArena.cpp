#include "game/level_end/LevelEndArena.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/Collider.h"
#include "game/bricks/ICollectiblePositionHolder.h"
#include "game/core/GameLayers.h"
#include "game/core/LevelLoader.h"
#include "game/level_end/BonusLevelEndBehaviour.h"
#include "game/level_end/PlayerLevelEndBehaviour.h"
#include "game/ai/AIHackHandler.h"
#include "game/level_end/StandingHolder.h"

namespace Zelvan::Entity::Environment::LevelEnd {

namespace {

struct Box {
  float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
  float minY = std::numeric_limits<float>::max();
  float minZ = std::numeric_limits<float>::max(), maxZ = -std::numeric_limits<float>::max();
  bool empty() const { return minX > maxX; }
  void Add(Engine::Vector3 p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
};

// The world corners of every solid box collider under t (t included), filtered.
template <class Pred>
void AddBoxes(Engine::Transform* t, Box& box, Pred keep) {
  std::vector<Engine::BoxCollider*> boxes;
  t->GetComponentsInChildren(boxes, true);
  for (Engine::BoxCollider* b : boxes) {
    if (b->isTrigger || !keep(b)) continue;
    const Engine::Vector3 h = b->size * 0.5f;
    for (int i = 0; i < 8; ++i) {
      Engine::Vector3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
      box.Add(b->transform()->TransformPoint(b->center + corner));
    }
  }
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void LevelEndArena::Awake() {
  std::vector<Engine::Transform*> stages;
  Engine::Transform* finalStage = nullptr;
  for (int i = 0; i < transform()->childCount(); ++i) {
    Engine::Transform* c = transform()->GetChild(i);
    if (EndsWith(c->gameObject()->name(), "_Final")) {
      finalStage = c;
      stages.push_back(c);
    } else if (c->GetComponent<ICollectiblePositionHolder>()) {
      stages.push_back(c);
    }
  }
  for (Engine::Transform* s : stages) ZonesUnder(s);
  // The authored zone under the whole arena stays as the last net.
  if (Engine::Transform* fall = transform()->Find("FallZone")) fall->gameObject()->SetTag("LevelEnd");
  if (SceneManagement::LevelLoader::IsBonusScene()) {
    // No race to finish: the countdown ends the bonus level, on its player.
    for (auto* p : Engine::Runtime::FindObjectsOfType<PlayerLevelEndBehaviour>(true)) {
      Engine::GameObject* go = p->gameObject();
      Engine::Runtime::DestroyImmediate(p);
      if (!go->GetComponent<BonusLevelEndBehaviour>()) go->AddComponent<BonusLevelEndBehaviour>();
    }
    if (finalStage)
      if (Engine::Transform* finish = finalStage->Find("Finish"))
        if (auto* box = finish->GetComponent<Engine::BoxCollider>()) box->SetEnabled(false);
    return;
  }
  if (finalStage && finalStage->Find("Podium")) {
    BuildFinish(finalStage);
  } else if (!stages.empty()) {
    Engine::Log::Error(Engine::Cat("Arena '", gameObject()->name(),
                                   "' has no podium in a final stage: its level ends at the last stage"));
    FinishAtLastStage(stages.back());
  } else {
    Engine::Log::Error(Engine::Cat("Arena '", gameObject()->name(), "' has no stages: no finish and no fall-out zones"));
  }
}

void LevelEndArena::AddZone(const std::string& name, Engine::Transform* parent, float minX, float maxX, float bottom,
                            float minZ, float maxZ, float margin) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  go->SetTag("LevelEnd");
  go->transform()->SetPosition({(minX + maxX) / 2, bottom - ZoneGap - ZoneDepth / 2, (minZ + maxZ) / 2});
  auto* box = go->AddComponent<Engine::BoxCollider>();
  box->size = {maxX - minX + 2 * margin, ZoneDepth, maxZ - minZ + 2 * margin};
  box->isTrigger = true;
  box->Rebuild();
  ++zones_;
}

void LevelEndArena::ZonesUnder(Engine::Transform* stage) {
  Box ground;
  AddBoxes(stage, ground, [&](Engine::BoxCollider* b) {
    // The stage's own ground, not the crossings standing on it.
    return b->gameObject()->layer() == GameLayers::Ground && b->transform()->parent() == stage;
  });
  if (!ground.empty())
    AddZone("FallOut", stage, ground.minX, ground.maxX, ground.minY, ground.minZ, ground.maxZ, ZoneMargin);
  Engine::Transform* crossings = stage->Find("Crossings");
  if (!crossings) return;
  for (int i = 0; i < crossings->childCount(); ++i) {
    Engine::Transform* c = crossings->GetChild(i);
    Box box;
    AddBoxes(c, box, [](Engine::BoxCollider*) { return true; });
    // A crossing starts at its stage's edge; its zone hangs under the lower of the two.
    if (!box.empty())
      AddZone("FallOut", c, box.minX, box.maxX, std::min(box.minY, ground.empty() ? box.minY : ground.minY),
              box.minZ, box.maxZ, ZoneMargin / 2);
  }
}

void LevelEndArena::BuildFinish(Engine::Transform* finalStage) {
  Engine::Transform* placeholder = finalStage->Find("Podium");
  Engine::Transform* finish = finalStage->Find("Finish");
  auto* finishBox = finish ? finish->GetComponent<Engine::BoxCollider>() : nullptr;
  // Both pieces go in; the saved variant keeps one and the other removes itself.
  if (Engine::Prefab prefab = Engine::Runtime::LoadPrefab(PodiumPrefab)) {
    Engine::GameObject* podium = Engine::Runtime::Instantiate(prefab, finalStage);
    if (podium) {
      // The podium's trigger takes the finish volume: the first step onto the final
      // stage ends the race; the stands keep their place at the back.
      if (finish) podium->transform()->SetLocalPosition(finish->localPosition());
      if (auto* box = podium->GetComponent<Engine::BoxCollider>(); box && finishBox) {
        box->size = finishBox->size;
        box->Rebuild();
      }
      if (Engine::Transform* stands = podium->transform()) {
        Engine::Vector3 back = placeholder->localPosition() - (finish ? finish->localPosition() : Engine::Vector3());
        for (int i = 0; i < stands->childCount(); ++i) {
          Engine::Transform* s = stands->GetChild(i);
          Engine::Vector3 p = s->localPosition();
          s->SetLocalPosition({p.x, p.y + back.y, p.z + back.z});
        }
      }
    }
  } else {
    Engine::Log::Error(Engine::Cat("Arena '", gameObject()->name(), "': the podium prefab ", PodiumPrefab,
                                   " is missing: its level ends at the last stage"));
    FinishAtLastStage(finalStage);
    return;
  }
  if (Engine::Prefab prefab = Engine::Runtime::LoadPrefab(EndPassablePrefab)) {
    if (Engine::GameObject* end = Engine::Runtime::Instantiate(prefab, finalStage))
      end->transform()->SetLocalPosition(placeholder->localPosition());
  }
  if (finishBox) finishBox->SetEnabled(false);
}

void LevelEndArena::FinishAtLastStage(Engine::Transform* lastStage) {
  Box ground;
  AddBoxes(lastStage, ground, [&](Engine::BoxCollider* b) { return b->transform()->parent() == lastStage; });
  if (ground.empty()) return;
  Engine::GameObject* go = Engine::GameObject::Create("LastStageFinish", lastStage);
  go->transform()->SetPosition({(ground.minX + ground.maxX) / 2, ground.minY + 2.0f, (ground.minZ + ground.maxZ) / 2});
  auto* box = go->AddComponent<Engine::BoxCollider>();
  box->size = {ground.maxX - ground.minX - 1, 2, ground.maxZ - ground.minZ - 1};
  box->isTrigger = true;
  box->Rebuild();
  go->AddComponent<StandingHolder>();
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
