#pragma once
// A character's stage progression: its stage index and the class-wide stage-change
// event the brick spawner listens to. The crossing interaction that moves the index
// and raises the event joins this class with the stages and crossings.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/contracts/ICharacterPassableHandler.h"
#include "game/contracts/PaletteEntry.h"

namespace Zelvan::Entity::Environment {
class ICollectiblePositionHolder;
}
namespace Zelvan::Entity::Collectibles {
class ICollectible;
}

namespace Zelvan::Entity::Passables {

class CharacterPassableHandler : public Engine::Behaviour, public ICharacterPassableHandler {
 public:
  using CarriedBricks = std::vector<Engine::Handle<Collectibles::ICollectible>>;
  // The character's palette entry, the spawn area of the stage reached (may be none),
  // whether that area exists, the bricks it carries and its new stage index.
  static inline Engine::Event<const AtlasPtr&, Environment::ICollectiblePositionHolder*, bool, const CarriedBricks&,
                              int>
      OnCharacterStageChange;

  int stageIndex = 0;
  int StageIndex() const override { return stageIndex; }
};

}  // namespace Zelvan::Entity::Passables
