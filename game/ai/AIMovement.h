#pragma once
// The AI's movement component. It walks toward a target point; path planning on the
// navigation grid joins it with the AI controllers, until then it heads straight
// for its target when it has one and otherwise stands.
#include "engine/core/Event.h"
#include "game/characters/Movement.h"

namespace Zelvan::Actions::Movement {

class AIMovement : public CharacterControllerMovementBase {
 public:
  Engine::Event<> OnJobDone;
  void UpdateTarget(Engine::Vector3 target) {
    target_ = target;
    hasTarget_ = true;
  }
  void RemovePath() { hasTarget_ = false; }
  Engine::Vector3 Target() const { return target_; }
  void CalculateMovement() override;

 private:
  Engine::Vector3 target_;
  bool hasTarget_ = false;
};

}  // namespace Zelvan::Actions::Movement
