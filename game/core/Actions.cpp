/*
 * Runs one action at a time per character. The controller translates an action type into a
 * component through the scheduler, which cancels the running action before starting the next. The
 * Playable event activates a controller and starts free movement; until then its start requests
 * are ignored.
 */
#include "game/core/Actions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/CharacterController.h"
#include "game/core/GameManager.h"

namespace Zelvan::Core {

// Actions are collected once here, so a component added later is not found by type.
void ActionSchduler::Awake() {
  actions_.clear();
  gameObject()->GetComponents<IAction>(actions_);
}

void ActionSchduler::StartAction(IAction* action) {
  // Asking for the running action again does not restart it.
  if (action == current_) return;
  if (current_) current_->CancelAction();
  if (!action) {
    current_ = nullptr;
    return;
  }
  // The lookup goes by type, so the first component of that type is the one started. If none
  // matches, nothing runs, as the old action is already cancelled.
  current_ = GetActionByType(action->Type());
  if (current_) current_->StartAction();
}

IAction* ActionSchduler::GetActionByType(ActionType type) const {
  for (IAction* a : actions_)
    if (a->Type() == type) return a;
  Engine::Log::Error(Engine::Cat("Character '", name(), "' has no action of type ", static_cast<int>(type)));
  return nullptr;
}

}  // namespace Zelvan::Core

namespace Zelvan::Controllers::Playables {

using Core::ActionType;

void ActionController::Start() { actionSchduler_ = GetComponent<Core::ActionSchduler>(); }

void ActionController::OnEnable() { Core::GameManager::Playable.Subscribe(this, &ActionController::OnGameFlowChange); }
void ActionController::OnDisable() {
  Core::GameManager::Playable.Unsubscribe(this, &ActionController::OnGameFlowChange);
}

void ActionController::OnGameFlowChange() {
  active = true;
  StartAction(ActionType::FreeMovement);
}

void ActionController::StartAction(ActionType type) {
  if (!active) return;
  // Fetched on demand because a request can arrive before Start.
  if (!actionSchduler_) actionSchduler_ = GetComponent<Core::ActionSchduler>();
  if (!actionSchduler_) return;
  if (Core::IAction* a = actionSchduler_->GetActionByType(type)) actionSchduler_->StartAction(a);
}

void ActionController::CancellAllActions() {
  if (!actionSchduler_) actionSchduler_ = GetComponent<Core::ActionSchduler>();
  if (actionSchduler_) actionSchduler_->CancelCurrentAction();
}

void ActionController::StopAllActions() {
  // Cleared first, so StartAction on this controller does nothing until OnGameFlowChange sets it
  // again.
  active = false;
  for (ActionController* c : Engine::Runtime::FindObjectsOfType<ActionController>()) {
    c->CancellAllActions();
    // Cancelling alone leaves the physics controller enabled, so it is switched off separately.
    if (auto* cc = c->GetComponent<Engine::CharacterController>()) cc->SetEnabled(false);
  }
}

}  // namespace Zelvan::Controllers::Playables
