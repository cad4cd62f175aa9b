/*
 * Passes named parameters to an animator and keeps objects and effects in step with the last
 * animation called. CallAnimation looks the name up among the authored holders and remembers its
 * index, so that the next call can switch that holder's objects off first. UpdateParamater and
 * ChangeParameterOnAnimator go straight to the animator and leave the remembered holder alone.
 * Without an animator no parameter is set, yet CallAnimation still switches the objects.
 */
#include "game/characters/AnimationController.h"

#include "engine/core/Log.h"
#include "game/fx/Effect.h"

namespace Zelvan::Controllers::Playables {

// An animator that is already set is kept, together with the current baseLayerIndex.
void AnimationController::Awake() {
  if (!animator) SetAnimator(GetComponentInChildren<Engine::Animator>(true));
}

void AnimationController::SetAnimator(Engine::Animator* a) {
  animator = a;
  // Without an animator or a layer of that name the index falls back to 0.
  int base = a ? a->GetLayerIndex("Base Layer") : -1;
  baseLayerIndex = base < 0 ? 0 : base;
}

void AnimationController::UpdateParamater(const std::string& name, float value) {
  if (Engine::Animator* a = animator.get()) a->SetFloat(name, value);
}

void AnimationController::ChangeParameterOnAnimator(const std::string& name, ParameterType type, float value) {
  Engine::Animator* a = animator.get();
  if (!a) return;
  // Integers are cut toward zero, so 2.9 sets 2, and a bool is true for anything but 0.
  switch (type) {
    case ParameterType::Integer: a->SetInteger(name, static_cast<int>(value)); break;
    case ParameterType::Float: a->SetFloat(name, value); break;
    case ParameterType::Bool: a->SetBool(name, value != 0.0f); break;
    default: Engine::Log::Error(Engine::Cat("ChangeParameterOnAnimator: '", name, "' is not an int, float or bool"));
  }
}

namespace {
// An empty value becomes 0 or false, so calling a Bool parameter without a value sets it to false.
template <class T>
T Unbox(const AnimationController::Value& v) {
  return std::visit(
      [](auto x) -> T {
        if constexpr (std::is_same_v<decltype(x), std::monostate>) return T{};
        else return static_cast<T>(x);
      },
      v);
}
}  // namespace

// An index out of range yields the empty None holder, whose lists give SwitchActive nothing to do.
const AnimationController::AnimationInfoHolder& AnimationController::active() const {
  return active_ >= 0 && active_ < static_cast<int>(animationInfoHolders.size())
             ? animationInfoHolders[static_cast<size_t>(active_)]
             : none_;
}

void AnimationController::SwitchActive(bool on) {
  const AnimationInfoHolder& h = active();
  for (const auto& go : h.toActivate)
    if (Engine::GameObject* g = go.get()) g->SetActive(on);
  for (const auto& go : h.toPlay) {
    Engine::GameObject* g = go.get();
    auto* effect = g ? g->GetComponent<Entity::Effects::EffectBase>() : nullptr;
    if (!effect) continue;
    if (on) effect->Play();
    else effect->Stop();
  }
}

// The old holder must be switched off before active_ changes, because SwitchActive works on the
// active one. Calling the same name again therefore stops and replays its effects. If two holders
// share a name, the first is used.
void AnimationController::CallAnimation(const std::string& name, Value value) {
  SwitchActive(false);
  active_ = -1;
  for (size_t i = 0; i < animationInfoHolders.size(); ++i)
    if (animationInfoHolders[i].parameter == name) {
      active_ = static_cast<int>(i);
      break;
    }
  Engine::Animator* a = animator.get();
  switch (active().parameterType) {
    // Leaves before the switch-on below, so after an unknown name the previous objects stay off.
    case ParameterType::None: return;
    case ParameterType::Trigger:
      if (a) a->SetTrigger(name);
      break;
    case ParameterType::Integer:
      if (a) a->SetInteger(name, Unbox<int>(value));
      break;
    case ParameterType::Float:
      if (a) a->SetFloat(name, Unbox<float>(value));
      break;
    case ParameterType::Bool:
      if (a) a->SetBool(name, Unbox<bool>(value));
      break;
  }
  SwitchActive(true);
}

Engine::AnimatorStateInfo AnimationController::CurrentStateInfo() const {
  return animator ? animator->GetCurrentAnimatorStateInfo(baseLayerIndex) : Engine::AnimatorStateInfo{};
}

bool AnimationController::IsInTransition() const { return animator && animator->IsInTransition(baseLayerIndex); }

}  // namespace Zelvan::Controllers::Playables
