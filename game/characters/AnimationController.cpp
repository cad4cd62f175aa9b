#include "game/characters/AnimationController.h"

#include "engine/core/Log.h"

namespace Zelvan::Controllers::Playables {

void AnimationController::Awake() {
  if (!animator) SetAnimator(GetComponentInChildren<Engine::Animator>(true));
}

void AnimationController::SetAnimator(Engine::Animator* a) {
  animator = a;
  int base = a ? a->GetLayerIndex("Base Layer") : -1;
  baseLayerIndex = base < 0 ? 0 : base;
}

void AnimationController::UpdateParamater(const std::string& name, float value) {
  if (Engine::Animator* a = animator.get()) a->SetFloat(name, value);
}

void AnimationController::ChangeParameterOnAnimator(const std::string& name, ParameterType type, float value) {
  Engine::Animator* a = animator.get();
  if (!a) return;
  switch (type) {
    case ParameterType::Integer: a->SetInteger(name, static_cast<int>(value)); break;
    case ParameterType::Float: a->SetFloat(name, value); break;
    case ParameterType::Bool: a->SetBool(name, value != 0.0f); break;
    default: Engine::Log::Error(Engine::Cat("ChangeParameterOnAnimator: '", name, "' is not an int, float or bool"));
  }
}

Engine::AnimatorStateInfo AnimationController::CurrentStateInfo() const {
  return animator ? animator->GetCurrentAnimatorStateInfo(baseLayerIndex) : Engine::AnimatorStateInfo{};
}

bool AnimationController::IsInTransition() const { return animator && animator->IsInTransition(baseLayerIndex); }

}  // namespace Zelvan::Controllers::Playables
