/*
 * Makes the brick placers known to the type registry by name, along with their fields, and fills
 * two hooks through which other code reaches the palette and the stage components.
 * RegisterPlacerTypes has to run before either hook is used.
 */
#include "engine/core/RegistryFields.h"
#include "game/bricks/BrickTypes.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/bricks/ColorPalette.h"
#include "game/bricks/Placers.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/Passables.h"

namespace Zelvan::Bricks {

void RegisterPlacerTypes() {
  using Engine::Registry;
  using namespace Zelvan::Entity::Collectibles::Placers;
  Registry::Register<CollectiblePlacer>("Zelvan.Entity.Collectibles.Placers.CollectiblePlacer")
      .Field("blocker", &CollectiblePlacer::blocker)
      .Field("trigger", &CollectiblePlacer::trigger)
      .Field("renderer", &CollectiblePlacer::renderer)
      .Field("collisionIgnoreRef", &CollectiblePlacer::collisionIgnoreRef);
  Registry::Register<LadderCollectiblePlacer>("LadderCollectiblePlacer").Base<CollectiblePlacer>();
  Registry::Register<EndStairPlacer>("Zelvan.Entity.Collectibles.Placers.EndStairPlacer")
      .Base<CollectiblePlacer>()
      .Field("ground", &EndStairPlacer::ground);
  Registry::Register<BonusCollectiblePlacer>("Zelvan.Entity.Collectibles.Placers.BonusCollectiblePlacer")
      .Base<CollectiblePlacer>()
      .Field("c", &BonusCollectiblePlacer::c);

  // Reads the list's size at each call, not at registration, so it follows later palette loads.
  Entity::Passables::PassableBase::PaletteSize = [] {
    return static_cast<int>(DataHolders::ColorHolder::PlayerMaterials.size());
  };

  // Every stage's spawn area counts its arrivals and lists its crossings.
  Entity::Environment::CollectibleSpawnAreaBase::AddStageChecker = [](Engine::GameObject& area) {
    using namespace Zelvan::Entity::Passables;
    // The two components are checked separately, so an area that has just one gets the other, and
    // a repeated call adds no duplicates.
    if (!area.GetComponent<PassableChecker>()) area.AddComponent<PassableChecker>();
    if (!area.GetComponent<PassableHolder>()) area.AddComponent<PassableHolder>();
  };
}

}  // namespace Zelvan::Bricks
