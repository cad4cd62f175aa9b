/*
 * Builds keyframe curves and evaluates them at a time. Each factory passes its keys through
 * Sorted, which leaves strictly increasing times; the slope divisions, the Hermite step and the
 * binary search in Evaluate all rely on that.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace Engine {

std::vector<Keyframe> AnimationCurve::Sorted(const std::vector<Keyframe>& keys) {
  std::vector<Keyframe> out;
  out.reserve(keys.size());
  // Filters and does not reorder: times 0, 1, 1, 0.5, 2 become 0, 1, 2, keeping the first key at
  // 1.
  for (const Keyframe& k : keys)
    if (out.empty() || k.time > out.back().time) out.push_back(k);
  return out;
}

AnimationCurve AnimationCurve::Linear(const std::vector<Keyframe>& keys) {
  AnimationCurve c;
  c.keys_ = Sorted(keys);
  auto& k = c.keys_;
  for (size_t i = 0; i < k.size(); ++i) {
    // Keys (0, 0) and (2, 4) both get slope 2 on the segment between them, which makes the cubic a
    // straight line.
    if (i > 0) k[i].inTangent = (k[i].value - k[i - 1].value) / (k[i].time - k[i - 1].time);
    if (i + 1 < k.size()) k[i].outTangent = (k[i + 1].value - k[i].value) / (k[i + 1].time - k[i].time);
  }
  return c;
}

AnimationCurve AnimationCurve::Smooth(const std::vector<Keyframe>& keys) {
  AnimationCurve c;
  c.keys_ = Sorted(keys);
  auto& k = c.keys_;
  for (size_t i = 1; i + 1 < k.size(); ++i) {
    // Slope between the two neighbours: (0, 0), (1, 3), (2, 4) give the middle key (4 - 0) / (2 -
    // 0) = 2.
    float slope = (k[i + 1].value - k[i - 1].value) / (k[i + 1].time - k[i - 1].time);
    k[i].inTangent = k[i].outTangent = slope;
  }
  if (!k.empty()) {
    k.front().inTangent = k.front().outTangent = 0.0f;
    k.back().inTangent = k.back().outTangent = 0.0f;
  }
  return c;
}

AnimationCurve AnimationCurve::WithTangents(const std::vector<Keyframe>& keys) {
  AnimationCurve c;
  c.keys_ = Sorted(keys);
  return c;
}

AnimationCurve AnimationCurve::Constant(float value) {
  AnimationCurve c;
  // With one key, every time takes one of Evaluate's two early returns.
  c.keys_.push_back({0.0f, value, 0.0f, 0.0f});
  return c;
}

float AnimationCurve::Evaluate(float time) const {
  int segment = 0;
  return Evaluate(time, segment);
}

float AnimationCurve::Evaluate(float time, int& segment) const {
  if (keys_.empty()) return 0.0f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN too: it has no segment
  // Past this point time lies strictly between the first and last key, so a segment with both ends
  // exists.
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment [a, b) holding time: b is the first key later than time.
  size_t i = static_cast<size_t>(segment);
  if (i + 1 >= keys_.size() || !(keys_[i].time <= time && time < keys_[i + 1].time)) {
    // With keys at 0, 1 and 2, time 1.5 finds index 2, so the segment is 1.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    i = static_cast<size_t>(it - keys_.begin()) - 1;
    segment = static_cast<int>(i);
  }
  return Hermite(keys_[i], keys_[i + 1], time);
}

}  // namespace Engine
