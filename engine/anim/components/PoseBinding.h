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
      bound_.push_back(t);
      if (t) player.SetRest(e.path, t->localPosition(), t->localEulerAngles(), t->localScale());
    }
  }
  // Writes the channels the clips drive; allocates nothing.
  void Apply(const AnimationPose& pose) const;
  void Clear() { bound_.clear(); }

  // Calls the event's method on the object, or failing that on its parents.
  static void RouteEvent(Transform* from, const AnimationEvent& e);

 private:
  std::vector<Handle<Transform>> bound_;
};

}  // namespace Engine
