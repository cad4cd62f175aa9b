/*
 * Ties components to their object and to the runtime. Name, tag and transform are read from the
 * owning object, while enabling and coroutines are passed on to the Runtime, so most calls need a
 * component that is already attached.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

Component::~Component() {
  // Balances the increment in GameObject::AttachComponent. A component that was never attached has
  // a zero mask and leaves the count alone.
  if (hookMask_ & HookVisibility) --visibilityListeners_;
}

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

Behaviour::~Behaviour() {
  // Its routines stay in the table until a scan finds their owner gone.
  if (routineCount_ > 0) Runtime::Get().NoteRoutineOwnerGone();
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !destroyed_;
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject()) transform()->MarkHierarchyChanged();
  // On an inactive object, or before Awake, only the flag changes:
  // GameObject::UpdateActiveInHierarchy reads it when the object becomes active and calls
  // OnBehaviourActivated then.
  if (!gameObject() || !gameObject()->activeInHierarchy() || !awoken_) return;
  if (value) Runtime::Get().OnBehaviourActivated(this);
  else Runtime::Get().OnBehaviourDeactivated(this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Log::Error(Cat("Coroutine couldn't be started because the game object '", name(), "' is inactive!"));
    return {};
  }
  return Runtime::Get().StartRoutine(this, std::move(routine));
}
void Behaviour::StopCoroutine(const RoutineHandle& handle) { Runtime::Get().StopRoutine(handle); }
void Behaviour::StopAllCoroutines() { Runtime::Get().StopRoutinesOf(this); }

bool RoutineHandle::running() const { return Runtime::Get().RoutineRunning(*this); }

}  // namespace Engine
