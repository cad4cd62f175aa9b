#pragma once
// An animator on a scene object: a state machine from a controller file, driving
// the local transforms of the object's children by path. Animation events call the
// method of that name on the object or, failing that, on its parents.
//
// The transforms are written when the pose changes (and when the animator is
// enabled or rebound): one holding a still pose, such as a brick lying idle,
// leaves them alone, so they do not count as moved.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/components/PoseBinding.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class Animator : public Behaviour {
 public:
  // Asset path of the controller JSON (for example "Animators/Character.json").
  std::string controller;
  float speed = 1.0f;

  static int StringToHash(std::string_view name) { return AnimatorRuntime::StringToHash(name); }

  AnimatorRuntime* runtime() const { return runtime_.get(); }
  bool ready() const { return runtime_ != nullptr; }
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetInteger(std::string_view name, int v);
  void SetFloat(std::string_view name, float v);
  void SetBool(std::string_view name, bool v);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  int GetLayerIndex(std::string_view name) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  // Loads (or reloads) the controller and binds the children.
  bool Rebind();

 private:
  [[gnu::noinline]] void UpdateAndApply(float dt);

  std::unique_ptr<AnimatorRuntime> runtime_;
  PoseBinding binding_;
  uint32_t appliedVersion_ = 0;  // the runtime's pose version the transforms hold; 0 none
};

// Registers "Anim.Animator" and "Anim.Animation".
void RegisterAnimTypes();

}  // namespace Engine
