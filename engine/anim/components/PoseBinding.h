#pragma once
// What animators and clip players share: a pose's entries bound to the transforms
// under an object by path, and animation events routed to named methods.
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPose.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class PoseBinding {
 public:
  // Binds every entry of the pose to the transform at its path below root (or root
  // for ""), and hands each bound transform's current values back as the rest.
  template <class Player>
  void Bind(Transform* root, Player& player) {
    bound_.clear();
    const AnimationPose& pose = player.GetPose();
    for (size_t i = 0; i < pose.Size(); ++i) {
      const PoseEntry& e = pose[i];
      Transform* t = e.path.empty() ? root : root->Find(e.path);
      if (!t) continue;
      bound_.push_back(Bound{t, i});
      player.SetRest(e.path, t->localPosition(), t->localEulerAngles(), t->localScale());
    }
  }
  // Gives the channels the clips drive their pose values; allocates nothing. A
  // transform that already holds them is left alone, so that one standing still
  // does not count as moved for physics and rendering.
  void Apply(const AnimationPose& pose);
  void Clear() { bound_.clear(); }

  // Calls the event's method on the object, or failing that on its parents.
  static void RouteEvent(Transform* from, const AnimationEvent& e);

 private:
  struct Bound {  // only entries whose path was found
    Handle<Transform> transform;
    size_t entry = 0;
    // The last rotation handed over and what the transform made of it (a zero
    // quaternion normalises to the identity, so the first write is never skipped
    // wrongly).
    Quaternion rotationIn{0.0f, 0.0f, 0.0f, 0.0f}, rotationStored;
  };
  std::vector<Bound> bound_;
};

}  // namespace Engine
