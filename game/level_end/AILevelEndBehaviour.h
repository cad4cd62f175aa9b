#pragma once
// What happens when an AI character leaves the race by falling off. The brick
// spawner listens to the two class-wide events to hand over or remove its bricks.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class AILevelEndBehaviour : public Engine::Behaviour {
 public:
  // The fallen AI's colour, the colour of the character that knocked it off.
  static inline Engine::Event<Engine::Color, Engine::Color> OnDestroyFromFall;
  // The fallen AI's colour; nobody knocked it off.
  static inline Engine::Event<Engine::Color> FellItsef;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
