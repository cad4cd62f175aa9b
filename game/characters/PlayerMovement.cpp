/*
 * Turns the joystick's two axes into a wanted direction on the ground plane and hands it to the
 * base movement. Start looks for the joystick under the UI only, while StartAction, if none was
 * found, searches the whole scene.
 */
#include "game/characters/PlayerMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/characters/BoostHandler.h"
#include "game/ui/UIManager.h"

namespace Zelvan::Actions::Movement {

// The joystick that belongs to this scene's UI: under the UI manager's parent.
void PlayerMovement::FindJoystick(bool anywhere) {
  if (joystick) return;
  if (UIManager* ui = UIManager::instance())
    if (Engine::Transform* parent = ui->transform()->parent())
      joystick = parent->gameObject()->GetComponentInChildren<Engine::Joystick>();
  if (!joystick && anywhere) joystick = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
}

void PlayerMovement::Start() {
  FindJoystick(false);
  boostHandler = GetComponent<BoostHandler>();
  levelEndBehaviour = GetComponent<ILevelEndState>();
}

// Looks the level end state up again because this may run before Start. Once that state has
// worked, leftover impact is cleared and the base enabling is skipped.
void PlayerMovement::EnableMovementComponent() {
  if (!levelEndBehaviour) levelEndBehaviour = GetComponent<ILevelEndState>();
  if (levelEndBehaviour && levelEndBehaviour->worked()) {
    impact = Engine::Vector3::zero();
    return;
  }
  CharacterControllerMovementBase::EnableMovementComponent();
}

void PlayerMovement::StartAction() {
  CharacterControllerMovementBase::StartAction();
  FindJoystick(true);
}

void PlayerMovement::CalculateMovement() {
  Engine::Vector3 wanted;
  if (Engine::Joystick* j = joystick.get()) wanted = {j->Horizontal(), 0, j->Vertical()};
  // With inputs off MoveTo is not called at all, rather than called with a zero direction.
  if (canUseInputs_) MoveTo(wanted);
}

}  // namespace Zelvan::Actions::Movement
