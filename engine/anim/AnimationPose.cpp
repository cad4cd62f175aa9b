#include "engine/anim/AnimationPose.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/anim/AnimationClip.h"

namespace Engine {

int AnimationPose::Find(std::string_view path) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].path == path) return static_cast<int>(i);
  return -1;
}

namespace {

// Bitwise, so that -0 and +0 (which turn into differently signed zeros) never
// share a cached rotation.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

}  // namespace

Quaternion AnimationPose::RotationOf(Vector3 e) {
  // AngleAxis(+0, axis) is (+0, +0, +0, 1) exactly, whatever the axis; the products
  // still run as written so that every sign and rounding matches Euler's.
  auto about = [](float degrees, Vector3 axis) {
    return std::bit_cast<uint32_t>(degrees) != 0u ? Quaternion::AngleAxis(degrees, axis)
                                                  : Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
  };
  return about(e.y, Vector3::up()) * about(e.x, Vector3::right()) * about(e.z, Vector3::forward());
}

int AnimationPose::Add(std::string_view path) {
  int i = Find(path);
  if (i >= 0) return i;
  entries_.push_back(PoseEntry{});
  PoseEntry& e = entries_.back();
  e.path = std::string(path);
  e.restRotation = e.rotation = Quaternion::Euler(e.restEuler);
  e.cachedEuler = e.restEuler;
  e.cachedRotation = e.restRotation;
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
  e.restRotation = Quaternion::Euler(euler);
}

void AnimationPose::CopyRestFrom(const AnimationPose& other) {
  for (const PoseEntry& o : other.entries_) SetRest(o.path, o.restPosition, o.restEuler, o.restScale);
}

void AnimationPose::ResetToRest() {
  for (PoseEntry& e : entries_) {
    e.position = e.restPosition;
    e.euler = e.restEuler;
    e.scale = e.restScale;
    e.rotation = e.restRotation;
  }
}

void AnimationPose::UpdateRotations() {
  for (PoseEntry& e : entries_) {
    if (!e.hasRotation) continue;
    if (SameBits(e.euler, e.restEuler)) {
      e.rotation = e.restRotation;
    } else {
      if (!SameBits(e.euler, e.cachedEuler)) {
        e.cachedEuler = e.euler;
        e.cachedRotation = RotationOf(e.euler);
      }
      e.rotation = e.cachedRotation;
    }
  }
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
