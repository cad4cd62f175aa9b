#pragma once
// What happens when an AI character leaves the race by falling off. The brick
// spawner listens to the two class-wide events to hand over or remove its bricks.
#include "engine/core/Component.h"
#include "game/contracts/GameEvents.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class AILevelEndBehaviour : public Engine::Behaviour {
 public:
  static inline auto& OnDestroyFromFall = Events::LevelEnd::OnDestroyFromFall;
  static inline auto& FellItsef = Events::LevelEnd::FellItsef;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
