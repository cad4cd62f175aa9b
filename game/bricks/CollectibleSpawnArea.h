#pragma once
// A stage's spawn area: loads its stored spots when created, splits them into
// groups and hands out the spots of the active group one by one. The grid and ray
// kinds differ only in the generator the authoring tool runs for them.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "game/bricks/BoundHolder.h"
#include "game/bricks/CollectiblePositionData.h"
#include "game/contracts/ICollectiblePositionHolder.h"
#include "game/bricks/SpawnPositionGenerator.h"

namespace Zelvan::Entity::Environment {

struct SpawnPositionData {
  // World space; none when the group was never filled.
  std::optional<std::vector<Engine::Vector3>> spawnPositions;
};

class CollectibleSpawnAreaBase : public Engine::Behaviour, public ICollectiblePositionHolder {
 public:
  // Authored.
  int maxSpawnPositionDataCount = 1;
  int collectibleCountForEachPlayer = 20;
  int currentSpawnPositionData = 0;  // never changed at run time

  // The groups; none until spots were loaded.
  std::optional<std::vector<SpawnPositionData>> CollectiblePositions;

  Engine::Vector3 NextCollectibleSpawnPosition() override;
  int CollectibleCountForEachPlayer() const override { return collectibleCountForEachPlayer_; }
  int StageIndex() const override { return stageIndex_; }
  int currentSpawnPositionIndex() const { return _currentSpawnPositionIndex; }

  void Awake() override;

  // Local spots -> world, sorted by x (stable), dealt to the groups in turn (spot i
  // to group i mod count), each group shuffled with a fresh seed from the engine's
  // generator.
  void LoadPositions(const DataHolders::CollectiblePositionData& data);

  // ---- Authoring ----
  // Runs this kind's generator over the first bound holder under the area.
  virtual void GenerateData() = 0;
  const SpawnPositionGeneratorBase* spawnPositionGenerator() const { return _spawnPositionGenerator.get(); }
  IBoundHolder* boundHolder() const { return BoundHolder; }

  // Class-wide: the authoring tool builds areas whose spots are about to be made,
  // so they skip loading.
  static inline bool authoring = false;
  // Adds the stage checker to an area object that has none; set by the stage
  // progression code when it registers its types (nothing to add before that).
  static inline std::function<void(Engine::GameObject&)> AddStageChecker;

 protected:
  // Finds the bound holder, regenerates its bounds and shrinks them into settings.bounds;
  // false (logged) when the area has no bound holder.
  bool PrepareBounds(SpawnPositionBoundsBase& settings);

  IBoundHolder* BoundHolder = nullptr;
  std::unique_ptr<SpawnPositionGeneratorBase> _spawnPositionGenerator;
  int _currentSpawnPositionIndex = -1;

 private:
  [[noreturn]] void Fail(const char* suffix) const;
  int collectibleCountForEachPlayer_ = 20;
  int stageIndex_ = 0;
};

class GridCollectibleSpawnArea : public CollectibleSpawnAreaBase {
 public:
  GridSpawnPositionBounds spawnPositionBounds;
  void GenerateData() override;
};

class RayCollectibleSpawnArea : public CollectibleSpawnAreaBase {
 public:
  RaySpawnPositionBounds spawnPositionBounds;
  void GenerateData() override;
};

}  // namespace Zelvan::Entity::Environment
