/*
 * Turns a clip time into pose values. Curves are added first, BindTo then resolves each curve's
 * path to a pose entry index, and Sample evaluates the curves and writes them through those
 * indices. A binding runs parallel to the curve list, so it has to be rebuilt after a curve is
 * added or the pose's entries change order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace Engine {

// The axis is clamped because WriteChannel folds property and axis into one number: a position
// curve with axis 3 would otherwise write euler.x.
void AnimationClip::AddCurve(std::string path, CurveProperty property, int axis, AnimationCurve curve) {
  curves_.push_back({std::move(path), property, std::clamp(axis, 0, 2), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // upper_bound lands after equal times, so a second event at 0.5 follows the first.
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

std::vector<int> AnimationClip::BindTo(const AnimationPose& pose) const {
  std::vector<int> binding;
  binding.reserve(curves_.size());
  // A path the pose lacks gives -1, which SampleBound skips.
  for (const CurveBinding& c : curves_) binding.push_back(pose.Find(c.path));
  return binding;
}

namespace {

// One jump for property and axis.
void WriteChannel(PoseEntry& e, CurveProperty property, int axis, float v) {
  // For example, LocalRotation with axis 1 gives 1 * 3 + 1 = 4, which is euler.y.
  switch (static_cast<int>(property) * 3 + axis) {
    case 0: e.position.x = v; break;
    case 1: e.position.y = v; break;
    case 2: e.position.z = v; break;
    case 3: e.euler.x = v; break;
    case 4: e.euler.y = v; break;
    case 5: e.euler.z = v; break;
    case 6: e.scale.x = v; break;
    case 7: e.scale.y = v; break;
    case 8: e.scale.z = v; break;
  }
}

}  // namespace

template <class Evaluate>
void AnimationClip::SampleBound(float time, AnimationPose& pose, const std::vector<int>& binding,
                                Evaluate&& evaluate) const {
  // The loop flag plays no part here: a time past the end holds the last value, so wrapping is up
  // to the caller.
  float t = std::clamp(time, 0.0f, length_);
  // A binding older than the newest curves leaves those curves unsampled instead of being read
  // past its end.
  size_t n = std::min(curves_.size(), binding.size());
  for (size_t i = 0; i < n; ++i) {
    if (binding[i] < 0) continue;
    const CurveBinding& c = curves_[i];
    WriteChannel(pose[static_cast<size_t>(binding[i])], c.property, c.axis, evaluate(i, t));
  }
  // Has to follow the loop, since a rotation depends on all three Euler axes.
  pose.UpdateRotations();
}

void AnimationClip::Sample(float time, AnimationPose& pose, const std::vector<int>& binding) const {
  SampleBound(time, pose, binding, [this](size_t i, float t) { return curves_[i].curve.Evaluate(t); });
}

void AnimationClip::Sample(float time, AnimationPose& pose, const std::vector<int>& binding,
                           std::vector<int>& segments) const {
  if (segments.size() < curves_.size()) segments.resize(curves_.size(), 0);  // once per binding
  SampleBound(time, pose, binding,
              [this, &segments](size_t i, float t) { return curves_[i].curve.Evaluate(t, segments[i]); });
}

void AnimationClip::Sample(float time, AnimationPose& pose) const {
  float t = std::clamp(time, 0.0f, length_);
  for (const CurveBinding& c : curves_) {
    int i = pose.Find(c.path);
    if (i < 0) continue;
    WriteChannel(pose[static_cast<size_t>(i)], c.property, c.axis, c.curve.Evaluate(t));
  }
  pose.UpdateRotations();
}

void AnimationClipLibrary::Add(AnimationClipPtr clip) {
  // Null clips are dropped, so a null from Find means the name is absent.
  if (clip) clips_[clip->Name()] = std::move(clip);
}

AnimationClipPtr AnimationClipLibrary::Find(std::string_view name) const {
  auto it = clips_.find(std::string(name));
  return it != clips_.end() ? it->second : nullptr;
}

}  // namespace Engine
