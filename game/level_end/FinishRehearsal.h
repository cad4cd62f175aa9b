#pragma once
// A scripted end of the race for screenshots and benchmarks (`--rehearse-finish`):
// the player is set down in front of the final stage with two opponents behind it
// and steered onto the podium by its joystick.
#include "engine/core/Component.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class FinishRehearsal : public Engine::Behaviour {
 public:
  // Sets the characters down; false (logged) when the level has no final stage.
  bool Place();
  void Update() override;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
