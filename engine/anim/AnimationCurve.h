#pragma once
// A float over time: cubic Hermite between keyframes, held flat before the first
// and after the last key. Linear keys have tangents equal to the slopes to their
// neighbours, which makes each segment a straight line.
#include <vector>

namespace Engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope (value per second) arriving at the key
  float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys must be given in time order; later keys at the same time are dropped.
  static AnimationCurve Linear(const std::vector<Keyframe>& keys);
  // Smooth (Catmull-Rom style) tangents; the ends are flat so loops ease in and out.
  static AnimationCurve Smooth(const std::vector<Keyframe>& keys);
  static AnimationCurve Constant(float value);
  // Keeps the tangents as given (generated curves that know their slopes).
  static AnimationCurve WithTangents(const std::vector<Keyframe>& keys);

  float Evaluate(float time) const;  // allocation free
  // The same value; `segment` remembers where the last call found the time, so
  // that a play head moving on needs no search. Any starting value will do.
  float Evaluate(float time, int& segment) const;
  const std::vector<Keyframe>& Keys() const { return keys_; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  static std::vector<Keyframe> Sorted(const std::vector<Keyframe>& keys);
  [[gnu::always_inline]] static float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
  }
  std::vector<Keyframe> keys_;
};

}  // namespace Engine
