#include "engine/anim/components/PoseBinding.h"

#include <string>

#include "engine/core/GameObject.h"

namespace Engine {

void PoseBinding::Apply(const AnimationPose& pose) const {
  for (size_t i = 0; i < bound_.size() && i < pose.Size(); ++i) {
    Transform* t = bound_[i].get();
    if (!t) continue;
    const PoseEntry& e = pose[i];
    if (e.hasPosition) t->SetLocalPosition(e.position);
    if (e.hasRotation) t->SetLocalRotation(e.rotation);
    if (e.hasScale) t->SetLocalScale(e.scale);
  }
}

void PoseBinding::RouteEvent(Transform* from, const AnimationEvent& e) {
  std::string arg;
  if (e.arg == AnimationEvent::Arg::Int) arg = std::to_string(e.intParameter);
  else if (e.arg == AnimationEvent::Arg::Float) arg = std::to_string(e.floatParameter);
  else if (e.arg == AnimationEvent::Arg::String) arg = e.stringParameter;
  for (Transform* t = from; t; t = t->parent())
    if (t->gameObject()->SendMessage(e.functionName, arg)) return;
}

}  // namespace Engine
