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

// Quaternion's product with (+0, +0, +0, 1) on either side, term by term as
// operator* computes it. Products by 1 are dropped (they are exact); products by
// 0 stay, for they decide the signs of zeros.
Quaternion NoneTimes(const Quaternion& r) {
  return {r.x + 0.0f * r.w + 0.0f * r.z - 0.0f * r.y, r.y + 0.0f * r.w + 0.0f * r.x - 0.0f * r.z,
          r.z + 0.0f * r.w + 0.0f * r.y - 0.0f * r.x, r.w - 0.0f * r.x - 0.0f * r.y - 0.0f * r.z};
}
Quaternion TimesNone(const Quaternion& a) {
  return {a.w * 0.0f + a.x + a.y * 0.0f - a.z * 0.0f, a.w * 0.0f + a.y + a.z * 0.0f - a.x * 0.0f,
          a.w * 0.0f + a.z + a.x * 0.0f - a.y * 0.0f, a.w - a.x * 0.0f - a.y * 0.0f - a.z * 0.0f};
}

}  // namespace

Quaternion AnimationPose::RotationOf(Vector3 e) {
  // Euler is AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), and
  // AngleAxis(+0, axis) is (+0, +0, +0, 1) exactly. A limb swings about one axis:
  // one sine and cosine, and the two products with that factor written out.
  constexpr Quaternion none{0.0f, 0.0f, 0.0f, 1.0f};
  auto zero = [](float degrees) { return std::bit_cast<uint32_t>(degrees) == 0u; };
  bool x = !zero(e.x), y = !zero(e.y), z = !zero(e.z);
  auto half = [](float degrees, float& s, float& c) {  // as AngleAxis does it
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    s = std::sin(h);
    c = std::cos(h);
  };
  float s, c;
  if (x && !y && !z) {  // AngleAxis(x, right) = (s, 0s, 0s, c)
    half(e.x, s, c);
    return TimesNone(NoneTimes({s, 0.0f * s, 0.0f * s, c}));
  }
  if (!x && !y && z) {  // none * none is none
    half(e.z, s, c);
    return NoneTimes({0.0f * s, 0.0f * s, s, c});
  }
  if (!x && y && !z) {
    half(e.y, s, c);
    return TimesNone(TimesNone({0.0f * s, s, 0.0f * s, c}));
  }
  Quaternion qy = y ? Quaternion::AngleAxis(e.y, Vector3::up()) : none;
  Quaternion qx = x ? Quaternion::AngleAxis(e.x, Vector3::right()) : none;
  Quaternion qz = z ? Quaternion::AngleAxis(e.z, Vector3::forward()) : none;
  return qy * qx * qz;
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
