#pragma once
// Fills the stages with bricks and keeps the class-wide registry of every brick
// of the level. One spawner per level scene: the main one in normal levels, the
// bonus one in the bonus level. The level start lays out stage 0.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "game/bricks/CollectibleRegistry.h"
#include "game/contracts/ICollectiblePositionHolder.h"
#include "game/bricks/ICollectibleSpawner.h"
#include "game/util/InterfaceHandle.h"

namespace Zelvan::Entity::Collectibles {

class CollectibleSpawnerBase : public Engine::Behaviour, public ICollectibleSpawner {
 public:
  using PositionHolder = Environment::ICollectiblePositionHolder;
  // Spot height above the stored spot at which a brick lies.
  static constexpr float SpawnHeight = 0.35f;

  static inline CollectibleRegistry _collectibles;
  static inline int PlayerBallCountForEachStage = 20;
  // The stack size the AI regards as full.
  static int BallCount() { return 2 * PlayerBallCountForEachStage; }

  std::vector<Utility::InterfaceHandle<PositionHolder>> Holders;  // by stage index
  Engine::Handle<Engine::Transform> collectibleHolderParent;      // the arena root
  int CollectibleSkinIndex = 0;
  // The brick template (asset path of a prefab).
  std::string collectiblePrefab = "prefabs/Brick.json";

  void SpawnCollectible(Engine::Vector3 pos, const AtlasPtr& m, int index, bool holdStartPosition) override;
  // Removes a brick that vanished instead of returning.
  static void OnCollectibleDestroy(ICollectible* c) { _collectibles.Remove(c); }
  // Lays out floor(count x ratio) bricks of m on holder for stage index. Throws the
  // area's SpawnPositionError when it runs out of spots; the bricks laid stay.
  void SpawnCollectiblesForAPlayer(const AtlasPtr& m, PositionHolder& holder, int index, float ratio);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The level's brick registry emptied, as each new level's spawner does on waking.
  static void ResetLevel();
  // Class-wide state back to a fresh process (tests).
  static void ResetForTests();

 protected:
  // Finds the arena and its spawn areas, sorted by stage index.
  virtual void Init();
  virtual void SpawnOnStart() = 0;
  PositionHolder* Holder(size_t i) const { return i < Holders.size() ? Holders[i].get() : nullptr; }
  // Destroys and unregisters; `victims` is consumed.
  static void DestroyAll(std::vector<ICollectible*>& victims);
  // Scratch list for walks that change the registry, kept to avoid reallocating.
  static inline std::vector<ICollectible*> scratch_;

 private:
  void OnPlayable();
  void OnCollectibleChange(int index) { CollectibleSkinIndex = index; }
  void OnSaveDataHandled(int collectibleIndex, int /*colorIndex*/) { CollectibleSkinIndex = collectibleIndex; }
  Engine::Prefab prefab_;
  // A bad template fails every brick alike: said once per spawner, not once per brick.
  bool templateReported_ = false;
};

}  // namespace Zelvan::Entity::Collectibles
