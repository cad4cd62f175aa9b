#pragma once
// The one door from game code into a character's animator: named parameters of
// authored kinds.
#include <string>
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
    template <class V>
    void VisitFields(V& v) {
      v("parameterType", parameterType);
      v("parameter", parameter);
      v("toActivate", toActivate);
    }
  };

  std::vector<AnimationInfoHolder> animationInfoHolders;
  Engine::Handle<Engine::Animator> animator;
  int baseLayerIndex = 0;
  Engine::Event<const std::string&> OnAnimationEnd;

  void Awake() override;
  void SetAnimator(Engine::Animator* a);
  // Sets a float parameter when an animator is set ("Speed" every frame).
  void UpdateParamater(const std::string& name, float value);
  void ChangeParameterOnAnimator(const std::string& name, ParameterType type, float value);
  void NotifyAnimationEnd(const std::string& stateName) { OnAnimationEnd.Raise(stateName); }
  Engine::AnimatorStateInfo CurrentStateInfo() const;
  bool IsInTransition() const;
};

}  // namespace Zelvan::Controllers::Playables
