#include "engine/anim/AnimationPose.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"

namespace Engine {

int AnimationPose::Find(std::string_view path) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].path == path) return static_cast<int>(i);
  return -1;
}

int AnimationPose::Add(std::string_view path) {
  int i = Find(path);
  if (i >= 0) return i;
  entries_.push_back(PoseEntry{});
  entries_.back().path = std::string(path);
  return static_cast<int>(entries_.size() - 1);
}

void AnimationPose::Bind(const AnimationClip& clip) {
  for (const CurveBinding& c : clip.Curves()) {
    PoseEntry& e = entries_[static_cast<size_t>(Add(c.path))];
    e.hasPosition |= c.property == CurveProperty::LocalPosition;
    e.hasRotation |= c.property == CurveProperty::LocalRotation;
    e.hasScale |= c.property == CurveProperty::LocalScale;
  }
}

void AnimationPose::SetRest(std::string_view path, Vector3 position, Vector3 euler, Vector3 scale) {
  int i = Find(path);
  if (i < 0) return;
  PoseEntry& e = entries_[static_cast<size_t>(i)];
  e.restPosition = position;
  e.restEuler = euler;
  e.restScale = scale;
}

void AnimationPose::CopyRestFrom(const AnimationPose& other) {
  for (const PoseEntry& o : other.entries_) SetRest(o.path, o.restPosition, o.restEuler, o.restScale);
}

void AnimationPose::ResetToRest() {
  for (PoseEntry& e : entries_) {
    e.position = e.restPosition;
    e.euler = e.restEuler;
    e.scale = e.restScale;
    e.rotation = Quaternion::Euler(e.restEuler);
  }
}

void AnimationPose::UpdateRotations() {
  for (PoseEntry& e : entries_)
    if (e.hasRotation) e.rotation = Quaternion::Euler(e.euler);
}

// Hot path during cross-fades.
void AnimationPose::Blend(const AnimationPose& a, const AnimationPose& b, float t, AnimationPose& out) {
  size_t n = std::min({a.entries_.size(), b.entries_.size(), out.entries_.size()});
  for (size_t i = 0; i < n; ++i) {
    const PoseEntry &x = a.entries_[i], &y = b.entries_[i];
    PoseEntry& o = out.entries_[i];
    o.position = Vector3::Lerp(x.position, y.position, t);
    o.scale = Vector3::Lerp(x.scale, y.scale, t);
    o.euler = Vector3::Lerp(x.euler, y.euler, t);  // informative only: rotation is the slerp
    o.rotation = Quaternion::Slerp(x.rotation, y.rotation, t);
  }
}

void AnimationPose::CopyValuesFrom(const AnimationPose& other) {
  size_t n = std::min(entries_.size(), other.entries_.size());
  for (size_t i = 0; i < n; ++i) {
    PoseEntry& o = entries_[i];
    const PoseEntry& s = other.entries_[i];
    if (s.hasPosition) o.position = s.position;
    if (s.hasRotation) {
      o.euler = s.euler;
      o.rotation = s.rotation;
    }
    if (s.hasScale) o.scale = s.scale;
  }
}

}  // namespace Engine
