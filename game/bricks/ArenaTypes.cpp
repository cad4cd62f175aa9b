/*
 * Binds the arena-side components to the names and authored fields by which scene and prefab files
 * refer to them. Each Register call pairs a class with a type name, and each Field call pairs a
 * key with a member. The strings have to match the assets, whereas a C++ member can be renamed on
 * its own.
 */
#include "game/bricks/ArenaTypes.h"

#include "engine/core/RegistryFields.h"
#include "game/bricks/Arena.h"
#include "game/bricks/ArenaSpawner.h"
#include "game/bricks/BoundHolder.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/bricks/ThemeHandler.h"
#include "game/bricks/Water.h"

namespace Zelvan::Bricks {

void RegisterArenaTypes() {
  using Engine::Registry;
  using namespace Zelvan::Entity::Environment;
  // Both spawn area types list the three fields of their common base themselves, so a new authored
  // base field has to be added to each chain.
  Registry::Register<GridCollectibleSpawnArea>("Zelvan.Entity.Environment.GridCollectibleSpawnArea")
      .Field("maxSpawnPositionDataCount", &CollectibleSpawnAreaBase::maxSpawnPositionDataCount)
      .Field("collectibleCountForEachPlayer", &CollectibleSpawnAreaBase::collectibleCountForEachPlayer)
      .Field("currentSpawnPositionData", &CollectibleSpawnAreaBase::currentSpawnPositionData)
      .Field("spawnPositionBounds", &GridCollectibleSpawnArea::spawnPositionBounds);
  Registry::Register<RayCollectibleSpawnArea>("Zelvan.Entity.Environment.RayCollectibleSpawnArea")
      .Field("maxSpawnPositionDataCount", &CollectibleSpawnAreaBase::maxSpawnPositionDataCount)
      .Field("collectibleCountForEachPlayer", &CollectibleSpawnAreaBase::collectibleCountForEachPlayer)
      .Field("currentSpawnPositionData", &CollectibleSpawnAreaBase::currentSpawnPositionData)
      .Field("spawnPositionBounds", &RayCollectibleSpawnArea::spawnPositionBounds);
  // No fields: its bounds are worked out from the object when it wakes.
  Registry::Register<BoundHolder>("Zelvan.Entity.Environment.BoundHolder");
  // ArenaSpawner also looks this entry up to read the position out of a template before creating
  // it. Without the field, arenas would be created at the default position.
  Registry::Register<Arena>("Arena").Field("spawnPosition", &Arena::spawnPosition);
  Registry::Register<Spawners::ArenaSpawner>("Zelvan.Entity.Environment.Spawners.ArenaSpawner")
      .Field("_3StageArenasGuide", &Spawners::ArenaSpawner::_3StageArenasGuide)
      .Field("_3StageArenasPre", &Spawners::ArenaSpawner::_3StageArenasPre)
      .Field("_3StageArenas", &Spawners::ArenaSpawner::_3StageArenas);
  Registry::Register<ThemeHandler>("Zelvan.Entity.Environment.ThemeHandler");
  Registry::Register<Water>("Zelvan.Entity.Environment.Water")
      .Field("Size", &Water::Size)
      .Field("octaves", &Water::octaves)
      .Field("frequency", &Water::frequency)
      .Field("height", &Water::height)
      .Field("speed", &Water::speed)
      .Field("off", &Water::off);
}

}  // namespace Zelvan::Bricks
