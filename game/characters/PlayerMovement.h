#pragma once
// The player's free movement: the on-screen joystick gives the wanted direction.
#include "engine/ui/Joystick.h"
#include "game/characters/Movement.h"

namespace Zelvan::Actions::Movement {

class PlayerMovement : public CharacterControllerMovementBase, public IInputReceiver {
 public:
  Engine::Handle<Engine::Joystick> joystick;

  bool canUseInputs() const override { return canUseInputs_; }
  void canUseInputs(bool value) override { canUseInputs_ = value; }

  void Start() override;
  void StartAction() override;
  void CalculateMovement() override;

 private:
  void FindJoystick(bool anywhere);
  bool canUseInputs_ = true;
};

}  // namespace Zelvan::Actions::Movement
