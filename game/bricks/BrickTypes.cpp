/*
 * Makes the brick components known to the registry that scene and prefab files are read with, and
 * registers the resets of the bricks' class-wide state. RegisterTypes is the single entry point:
 * it covers colours, bricks, spawners and carrying itself, then calls the arena and placer
 * registrations. It has to run before a file that uses these types is loaded.
 */
#include "game/bricks/BrickTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/bricks/AICharacterCollectibleHandler.h"
#include "game/bricks/BonusCollectible.h"
#include "game/bricks/ArenaTypes.h"
#include "game/bricks/BonusCollectibleSpawner.h"
#include "game/bricks/CollectibleHolder.h"
#include "game/bricks/ColorPalette.h"
#include "game/bricks/MainCollectible.h"
#include "game/bricks/MainCollectibleSpawner.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"

namespace Zelvan::Bricks {

void RegisterTypes() {
  using Engine::Registry;
  using namespace Zelvan::Entity::Collectibles;
  using namespace Zelvan::Entity::Collectibles::Collectors;
  using Engine::ResetRegistry;
  using Engine::ResetScope;
  // The first argument is the type name as the files spell it, so changing it cuts existing assets
  // off from the class.
  Registry::Register<DataHolders::ColorHolder>("Zelvan.DataHolders.ColorHolder")
      .Field("applyDefaultChoice", &DataHolders::ColorHolder::applyDefaultChoice);
  Registry::Register<ColorSelector>("ColorSelector");
  Registry::Register<CollectibleGFX>("Zelvan.Entity.Collectibles.CollectibleGFX")
      .Field("_renderer", &CollectibleGFX::_renderer)
      .Field("materialIndexes", &CollectibleGFX::materialIndexes)
      .Field("height", &CollectibleGFX::height);
  // secondRenderer is a member of CollectibleBase, but it is listed for each brick type that
  // authors it, here and for the bonus brick.
  Registry::Register<MainCollectible>("Zelvan.Entity.Collectibles.MainCollectible")
      .Field("secondRenderer", &CollectibleBase::secondRenderer)
      .Field("_forceHandler", &MainCollectible::_forceHandler);
  Registry::Register<BonusCollectible>("Zelvan.Entity.Collectibles.BonusCollectible")
      .Field("secondRenderer", &CollectibleBase::secondRenderer);
  // Only the main brick's force handler has a trigger collider to author; the bonus one has just
  // the shared explosion collider.
  Registry::Register<MainCollectibleForceHandler>("Zelvan.Entity.Collectibles.MainCollectibleForceHandler")
      .Field("explosioncollider", &CollectibleForceHandlerBase::explosioncollider)
      .Field("triggerCollider", &MainCollectibleForceHandler::triggerCollider);
  Registry::Register<BonusCollectibleForceHandler>("Zelvan.Entity.Collectibles.BonusCollectibleForceHandler")
      .Field("explosioncollider", &CollectibleForceHandlerBase::explosioncollider);

  Registry::Register<MainCollectibleSpawner>("Zelvan.Entity.Collectibles.MainCollectibleSpawner")
      .Field("collectiblePrefab", &CollectibleSpawnerBase::collectiblePrefab);
  Registry::Register<BonusCollectibleSpawner>("Zelvan.Entity.Collectibles.BonusCollectibleSpawner")
      .Field("collectiblePrefab", &CollectibleSpawnerBase::collectiblePrefab);

  // The carrying components have no authored fields; the character handler finds its references in
  // code when it wakes and starts.
  Registry::Register<CollectibleHolder>("Zelvan.Entity.Collectibles.CollectibleHolder");
  Registry::Register<PlayerCharacterCollectibleHandler>(
      "Zelvan.Entity.Collectibles.Collectors.PlayerCharacterCollectibleHandler");
  Registry::Register<AICharacterCollectibleHandler>(
      "Zelvan.Entity.Collectibles.Collectors.AICharacterCollectibleHandler");

  RegisterArenaTypes();
  // Static state outlives the objects of a scene, so the level's share is cleared with Scene
  // scope. The fuller reset below has Process scope and is not part of a scene change.
  ResetRegistry::Add("Bricks.Registry", ResetScope::Scene, &CollectibleSpawnerBase::ResetLevel);
  ResetRegistry::Add("Bricks.Spawner", ResetScope::Process, &CollectibleSpawnerBase::ResetForTests);
  RegisterPlacerTypes();
}

}  // namespace Zelvan::Bricks
