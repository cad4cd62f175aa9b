/*
 * Once the game becomes playable, finds the arena's spawn areas, lets the derived class lay out
 * the first stage, and turns each requested spot into a brick held in the class-wide registry.
 * SpawnCollectiblesForAPlayer draws spots from an area and passes them to SpawnCollectible, which
 * creates, sets up and registers the brick in that order. The registry and scratch list are
 * static, so they are shared by all spawners.
 */
#include "game/bricks/CollectibleSpawnerBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CollectibleBase.h"
#include "game/core/GameManager.h"
#include "game/contracts/GameEvents.h"

namespace Zelvan::Entity::Collectibles {

void CollectibleSpawnerBase::Awake() {
  _collectibles.Clear();  // a new level's registry
  Zelvan::Events::Cosmetics::OnCollectibleChange.Subscribe(this, &CollectibleSpawnerBase::OnCollectibleChange);
  Zelvan::Events::Cosmetics::OnSaveDataHandled.Subscribe(this, &CollectibleSpawnerBase::OnSaveDataHandled);
}

void CollectibleSpawnerBase::OnEnable() {
  Core::GameManager::Playable.Subscribe(this, &CollectibleSpawnerBase::OnPlayable);
}

void CollectibleSpawnerBase::OnDisable() {
  Core::GameManager::Playable.Unsubscribe(this, &CollectibleSpawnerBase::OnPlayable);
  Zelvan::Events::Cosmetics::OnCollectibleChange.Unsubscribe(this, &CollectibleSpawnerBase::OnCollectibleChange);
  Zelvan::Events::Cosmetics::OnSaveDataHandled.Unsubscribe(this, &CollectibleSpawnerBase::OnSaveDataHandled);
}

// Init has to come first, because SpawnOnStart takes its areas from Holders. An area that runs out
// of spots ends the whole lay-out, and the error goes no further than this handler.
void CollectibleSpawnerBase::OnPlayable() {
  Engine::Log::Info("Message Receveived by Spawner");
  Init();
  try {
    SpawnOnStart();
  } catch (const Environment::SpawnPositionError& e) {
    Engine::Log::Error(Engine::Cat("Level start lay-out stopped: ", e.what()));
  }
}

// Both results are dropped before the search, so without an arena Holder(i) gives null instead of
// an area from an earlier run.
void CollectibleSpawnerBase::Init() {
  Holders.clear();
  collectibleHolderParent = nullptr;
  Arena* arena = Engine::Runtime::FindObjectOfType<Arena>();
  if (!arena) {
    Engine::Log::Error(Engine::Cat("Spawner '", name(), "' found no arena; no bricks are laid"));
    return;
  }
  collectibleHolderParent = arena->transform()->root();
  std::vector<PositionHolder*> found;
  collectibleHolderParent->gameObject()->GetComponentsInChildren(found);
  // Holder(i) goes by place in this list, not by StageIndex. The two agree only while stages run
  // 0, 1, 2 without gaps or repeats: with stages 0 and 2, Holder(1) gives stage 2.
  std::stable_sort(found.begin(), found.end(),
                   [](PositionHolder* a, PositionHolder* b) { return a->StageIndex() < b->StageIndex(); });
  Holders.assign(found.begin(), found.end());
}

void CollectibleSpawnerBase::SpawnCollectible(Engine::Vector3 pos, const AtlasPtr& m, int index,
                                              bool holdStartPosition) {
  if (!m) {
    Engine::Log::Error(Engine::Cat("Spawner '", name(), "' was asked for a brick without a palette entry"));
    return;
  }
  // Loaded for the first brick and then kept; a failed load is tried again on the next call.
  if (!prefab_) prefab_ = Engine::Runtime::LoadPrefab(collectiblePrefab);
  if (!prefab_) {
    if (!templateReported_)
      Engine::Log::Error(Engine::Cat("Spawner '", name(), "': brick template '", collectiblePrefab,
                                     "' is missing; no bricks are spawned"));
    templateReported_ = true;
    return;
  }
  Engine::Vector3 at = pos + Engine::Vector3(0, SpawnHeight, 0);
  Engine::GameObject* go = Engine::Runtime::Instantiate(prefab_, at, Engine::Quaternion::identity(), transform());
  ICollectible* c = go ? go->GetComponent<ICollectible>() : nullptr;
  if (!c) {
    if (!templateReported_)
      Engine::Log::Error(
          Engine::Cat("Brick template '", collectiblePrefab, "' has no brick component; no bricks are spawned"));
    templateReported_ = true;
    if (go) Engine::Runtime::Destroy(go);
    return;
  }
  // Registered only after its properties are set, so walks over the registry never meet a brick
  // without its colour.
  c->SetCollectibleProps(transform(), at, m->atlasColor, m->atlasMaterial, CollectibleSkinIndex, index,
                         holdStartPosition);
  _collectibles.Add(c, m->atlasMaterial);
}

void CollectibleSpawnerBase::SpawnCollectiblesForAPlayer(const AtlasPtr& m, PositionHolder& holder, int index,
                                                         float ratio) {
  // The cast drops the fraction: 20 bricks at ratio 6/7 make 17.14, so 17 are laid.
  int count = static_cast<int>(static_cast<float>(holder.CollectibleCountForEachPlayer()) * ratio);
  for (int laid = 0; laid < count; ++laid) SpawnCollectible(holder.NextCollectibleSpawnPosition(), m, index, true);
}

// Works on a list gathered beforehand, because removing entries during a walk over the registry
// would disturb that walk.
void CollectibleSpawnerBase::DestroyAll(std::vector<ICollectible*>& victims) {
  for (ICollectible* c : victims) {
    c->CollectibleDestroy();
    _collectibles.Remove(c);
  }
  victims.clear();
}

void CollectibleSpawnerBase::ResetLevel() { _collectibles.Clear(); }

void CollectibleSpawnerBase::ResetForTests() {
  ResetLevel();
  PlayerBallCountForEachStage = 20;
  CollectibleBase::VerticalSize = 0.35f;
  CollectibleBase::OnDestroyed.Clear();
}

}  // namespace Zelvan::Entity::Collectibles
