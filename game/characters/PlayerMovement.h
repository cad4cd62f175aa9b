#pragma once
// The player's free movement: the on-screen joystick gives the wanted direction.
#include "engine/ui/Joystick.h"
#include "game/characters/ILevelEndState.h"
#include "game/characters/Movement.h"
#include "game/util/InterfaceHandle.h"

class BoostHandler;

namespace Zelvan::Actions::Movement {

class PlayerMovement : public CharacterControllerMovementBase, public IInputReceiver {
 public:
  Engine::Handle<Engine::Joystick> joystick;
  Engine::Handle<BoostHandler> boostHandler;
  Utility::InterfaceHandle<ILevelEndState> levelEndBehaviour;

  bool canUseInputs() const override { return canUseInputs_; }
  void canUseInputs(bool value) override { canUseInputs_ = value; }

  void Start() override;
  void StartAction() override;
  void CalculateMovement() override;
  // While the revive offer is open (the fall fired) the collider stays off.
  void EnableMovementComponent() override;

 private:
  void FindJoystick(bool anywhere);
  bool canUseInputs_ = true;
};

}  // namespace Zelvan::Actions::Movement
