#include "game/level_end/LevelEndArena.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/Collider.h"
#include "game/contracts/ICollectiblePositionHolder.h"
#include "game/contracts/GameLayers.h"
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
  // Every stage's ground first: a zone reaching out over a lower stage hangs below it.
  grounds_.clear();
  for (Engine::Transform* s : stages) {
    Box ground;
    AddBoxes(s, ground, [&](Engine::BoxCollider* b) {
      return b->gameObject()->layer() == GameLayers::Ground && b->transform()->parent() == s;
    });
    if (!ground.empty()) grounds_.push_back({ground.minX, ground.maxX, ground.minY, ground.minZ, ground.maxZ});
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
  // The podium's spot: the landing on top of the finish staircase, else the stage's own.
  Engine::Transform* podiumSpot = nullptr;
  if (finalStage) podiumSpot = finalStage->Find("Staircase/Podium");
  if (finalStage && !podiumSpot) podiumSpot = finalStage->Find("Podium");
  if (podiumSpot) {
    BuildFinish(finalStage, podiumSpot);
  } else if (!stages.empty()) {
    Engine::Log::Error(Engine::Cat("Arena '", gameObject()->name(),
                                   "' has no podium in a final stage: its level ends at the last stage"));
    FinishAtLastStage(stages.back());
  } else {
    Engine::Log::Warning(
        Engine::Cat("Arena '", gameObject()->name(), "' has no stages: no finish and no fall-out zones"));
  }
}

void LevelEndArena::AddZone(const std::string& name, Engine::Transform* parent, float minX, float maxX, float bottom,
                            float minZ, float maxZ, float margin) {
  for (const Ground& g : grounds_)
    if (g.minX < maxX + margin && g.maxX > minX - margin && g.minZ < maxZ + margin && g.maxZ > minZ - margin)
      bottom = std::min(bottom, g.minY);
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
      AddZone("FallOut", c, box.minX, box.maxX, std::min(box.minY, ground.empty() ? box.minY : ground.minY), box.minZ,
              box.maxZ, ZoneMargin / 2);
  }
}

void LevelEndArena::BuildFinish(Engine::Transform* finalStage, Engine::Transform* placeholder) {
  Engine::Transform* finish = finalStage->Find("Finish");
  auto* finishBox = finish ? finish->GetComponent<Engine::BoxCollider>() : nullptr;
  Engine::Transform* staircase = finalStage->Find("Staircase");
  // Where the stands go, in the final stage's space: the top of the staircase's
  // landing, or the authored spot on the stage's floor.
  Engine::Vector3 standsAt = finalStage->InverseTransformPoint(placeholder->position());
  if (auto* landing = placeholder->GetComponent<Engine::BoxCollider>())
    standsAt = finalStage->InverseTransformPoint(
        placeholder->TransformPoint(landing->center + Engine::Vector3(0, landing->size.y / 2, 0)));
  const Engine::Vector3 finishAt = finish ? finish->localPosition() : standsAt;
  // Both pieces go in; the saved variant keeps one and the other removes itself.
  if (Engine::Prefab prefab = Engine::Runtime::LoadPrefab(PodiumPrefab)) {
    Engine::GameObject* podium = Engine::Runtime::Instantiate(prefab, finalStage);
    if (podium) {
      // The podium's trigger takes the finish volume: the first step onto the final
      // stage ends the race; the stands keep their place on the landing.
      podium->transform()->SetLocalPosition(finishAt);
      if (auto* box = podium->GetComponent<Engine::BoxCollider>(); box && finishBox) {
        box->size = finishBox->size;
        box->center = finishBox->center;
        if (staircase) {
          // From the foot of the staircase on: whoever arrives over the near edge has
          // landed on the stage (and been counted there) before the race ends.
          const float maxZ = box->center.z + box->size.z / 2;
          const float minZ = std::min(maxZ, staircase->localPosition().z - finishAt.z);
          box->size.z = maxZ - minZ;
          box->center.z = (maxZ + minZ) / 2;
        }
        box->Rebuild();
      }
      const Engine::Vector3 back = standsAt - finishAt;
      Engine::Transform* root = podium->transform();
      for (int i = 0; i < root->childCount(); ++i) {
        Engine::Transform* s = root->GetChild(i);
        Engine::Vector3 p = s->localPosition();
        if (staircase && s->gameObject()->name() == "Stripes") {
          // The stripes are floor decor: on the stage's floor before the staircase.
          Engine::Vector3 foot = staircase->localPosition() - finishAt;
          s->SetLocalPosition({p.x + back.x, foot.y, foot.z + p.z / 2});
        } else {
          s->SetLocalPosition({p.x + back.x, p.y + back.y, p.z + back.z});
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
    if (Engine::GameObject* end = Engine::Runtime::Instantiate(prefab, finalStage)) {
      // Variant 2 runs on the stage's floor (its cubes climb by themselves): a quarter
      // of the stage's depth in, where the podium stood before the staircase came.
      Engine::Vector3 at = standsAt;
      if (staircase && finishBox) {
        const float backZ = finishAt.z + finishBox->center.z + finishBox->size.z / 2;
        at = {finishAt.x, staircase->localPosition().y, (backZ + 0.5f) / 2};
      }
      end->transform()->SetLocalPosition(at);
    }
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
