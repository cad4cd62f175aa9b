#pragma once
// The local transforms a set of clips drives, one entry per child path ("" is the
// animated object itself, "Body/Head" a grandchild). Entries carry a rest value
// (what the transform has when no clip drives a channel) and the sampled value.
// A pose is laid out once; sampling and blending only write numbers into it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class AnimationClip;

struct PoseEntry {
  std::string path;
  // Channels at least one bound clip animates; the rest stay the caller's business.
  bool hasPosition = false, hasRotation = false, hasScale = false;
  Vector3 restPosition, restEuler, restScale = Vector3::one();
  Quaternion restRotation;                          // Euler(restEuler), kept with it
  Vector3 position, euler, scale = Vector3::one();  // euler in degrees, as the curves
  Quaternion rotation;                              // what a transform should take
  // The last rotation worked out from angles other than the rest ones: a curve
  // that holds still costs no trigonometry frame after frame.
  Vector3 cachedEuler;
  Quaternion cachedRotation;
};

class AnimationPose {
 public:
  int Find(std::string_view path) const;
  int Add(std::string_view path);  // the existing entry when the path is known
  // Adds the paths and channels the clip animates.
  void Bind(const AnimationClip& clip);
  void SetRest(std::string_view path, Vector3 position, Vector3 euler, Vector3 scale);
  // Copies rest values from another pose by path (entries it lacks keep theirs).
  void CopyRestFrom(const AnimationPose& other);

  void ResetToRest();
  void UpdateRotations();  // rotation = Euler(euler) on rotated entries
  // Quaternion::Euler to the bit, without the trigonometry of axes at +0.
  static Quaternion RotationOf(Vector3 euler);
  // out = a..b by t, entry by entry; the three must share one layout.
  static void Blend(const AnimationPose& a, const AnimationPose& b, float t, AnimationPose& out);
  // Copies the values of the listed channels (same layout).
  void CopyValuesFrom(const AnimationPose& other);

  size_t Size() const { return entries_.size(); }
  PoseEntry& operator[](size_t i) { return entries_[i]; }
  const PoseEntry& operator[](size_t i) const { return entries_[i]; }
  const PoseEntry* Get(std::string_view path) const {
    int i = Find(path);
    return i >= 0 ? &entries_[static_cast<size_t>(i)] : nullptr;
  }
  const std::vector<PoseEntry>& Entries() const { return entries_; }

 private:
  std::vector<PoseEntry> entries_;
};

}  // namespace Engine
