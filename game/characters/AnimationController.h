#pragma once
// The one door from game code into a character's animator: named parameters of
// authored kinds.
#include <string>
#include <variant>
#include <vector>

#include "engine/anim/components/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace Zelvan::Controllers::Playables {

class AnimationController : public Engine::Behaviour {
 public:
  enum class ParameterType { Trigger = 0, Integer = 1, Float = 2, None = 3, Bool = 4 };

  struct AnimationInfoHolder {
    ParameterType parameterType = ParameterType::None;
    std::string parameter;
    std::vector<Engine::Handle<Engine::GameObject>> toActivate;
    // Objects carrying an effect, played while this parameter is the active one.
    std::vector<Engine::Handle<Engine::GameObject>> toPlay;
    template <class V>
    void VisitFields(V& v) {
      v("parameterType", parameterType);
      v("parameter", parameter);
      v("toActivate", toActivate);
      v("toPlay", toPlay);
    }
  };
  // A parameter value: none (triggers), bool, int or float.
  using Value = std::variant<std::monostate, bool, int, float>;

  std::vector<AnimationInfoHolder> animationInfoHolders;
  Engine::Handle<Engine::Animator> animator;
  int baseLayerIndex = 0;
  Engine::Event<const std::string&> OnAnimationEnd;

  void Awake() override;
  void SetAnimator(Engine::Animator* a);
  // Sets a float parameter when an animator is set ("Speed" every frame).
  void UpdateParamater(const std::string& name, float value);
  void ChangeParameterOnAnimator(const std::string& name, ParameterType type, float value);
  // Switches the previous parameter's objects off, sets the parameter of that name
  // by its authored kind and switches its objects on. A name no holder declares
  // leaves the animator untouched.
  void CallAnimation(const std::string& name, Value value = {});
  // The holder of the last call (a fresh None holder when the name was unknown).
  const AnimationInfoHolder& active() const;
  void NotifyAnimationEnd(const std::string& stateName) { OnAnimationEnd.Raise(stateName); }
  Engine::AnimatorStateInfo CurrentStateInfo() const;
  bool IsInTransition() const;

 private:
  void SwitchActive(bool on);
  int active_ = -1;  // index into animationInfoHolders; -1: none, or an undeclared name
  AnimationInfoHolder none_;
};

}  // namespace Zelvan::Controllers::Playables
