#pragma once
// The player's revive offer as the AI sees it: every opponent holds still while the
// offer is shown. Raised by the player's level-end behaviour.
#include "engine/core/Event.h"

namespace Zelvan::Entity::Environment::LevelEnd {

struct PlayerReviveEvents {
  static inline Engine::Event<bool> OnReviveScreen;  // true when the offer opens
  static inline Engine::Event<> OnReturnFromRevive;  // the player is back in the race
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
