#include "engine/anim/components/PoseBinding.h"

#include <cstring>
#include <string>

#include "engine/core/GameObject.h"

namespace Engine {

namespace {

// Bitwise: a write that would swap -0 for +0 still happens, as it always did.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void PoseBinding::Apply(const AnimationPose& pose) {
  size_t entries = pose.Size();
  for (Bound& b : bound_) {
    if (b.entry >= entries) continue;
    const PoseEntry& e = pose[b.entry];
    Transform* t = b.transform.get();
    if (!t) continue;
    if (e.hasPosition && !Same(t->localPosition(), e.position)) t->SetLocalPosition(e.position);
    // A transform normalises the rotation it is given: remembering what it made
    // of the last one saves the square root when the same comes again.
    if (e.hasRotation && (!Same(b.rotationIn, e.rotation) || !Same(t->localRotation(), b.rotationStored))) {
      t->SetLocalRotation(e.rotation);
      b.rotationIn = e.rotation;
      b.rotationStored = t->localRotation();
    }
    if (e.hasScale && !Same(t->localScale(), e.scale)) t->SetLocalScale(e.scale);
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
