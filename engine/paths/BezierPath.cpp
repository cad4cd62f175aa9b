/*
 * Turns authored anchors into cubic segments and measures them, so that a distance can be answered
 * with a point, tangent or rotation. Build checks the data with ValidatePath, fills controls_,
 * then walks the segments to fill the parallel arrays cumulative_ and params_. A distance query
 * goes through ApplyEndInstruction, then ParamAtDistance, and evaluates the curve at the parameter
 * found. Until Build has succeeded, these queries work from fixed defaults.
 */
#include "engine/paths/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 Cubic(const Vector3* c, float t) {
  float s = 1.0f - t;
  return c[0] * (s * s * s) + c[1] * (3.0f * s * s * t) + c[2] * (3.0f * s * t * t) + c[3] * (t * t * t);
}

Vector3 CubicDerivative(const Vector3* c, float t) {
  float s = 1.0f - t;
  return (c[1] - c[0]) * (3.0f * s * s) + (c[2] - c[1]) * (6.0f * s * t) + (c[3] - c[2]) * (3.0f * t * t);
}

// Arc length of one segment between two parameters: three-point Gauss-Legendre on
// the speed, exact enough over the short intervals the table uses.
float IntervalLength(const Vector3* c, float t0, float t1) {
  // Nodes and weights are for the interval -1..1, where the weights sum to 2; half scales both to
  // t0..t1.
  static constexpr float kNodes[3] = {-0.774596669f, 0.0f, 0.774596669f};
  static constexpr float kWeights[3] = {0.555555556f, 0.888888889f, 0.555555556f};
  float half = 0.5f * (t1 - t0), mid = 0.5f * (t0 + t1), sum = 0.0f;
  for (int i = 0; i < 3; ++i) sum += kWeights[i] * CubicDerivative(c, mid + half * kNodes[i]).magnitude();
  return sum * half;
}

}  // namespace

// Returns the first problem found. The count is checked first because the extent test reads
// anchors[0]; points within about 1e-5 units of that anchor count as coinciding with it.
std::string ValidatePath(const BezierPathData& data) {
  const size_t n = data.anchors.size();
  if (n < 2) return Cat("a path needs at least two points, it has ", n);
  for (size_t i = 0; i < n; ++i) {
    const BezierAnchor& a = data.anchors[i];
    if (!Finite(a.position)) return Cat("point ", i, " is not a finite position");
    if ((a.hasIn && !Finite(a.inHandle)) || (a.hasOut && !Finite(a.outHandle)))
      return Cat("a handle of point ", i, " is not finite");
  }
  if (!Finite(data.up) || data.up.sqrMagnitude() < 1e-12f) return "the up vector is zero or not finite";
  bool extent = false;
  for (size_t i = 1; i < n && !extent; ++i)
    extent = (data.anchors[i].position - data.anchors[0].position).sqrMagnitude() > 1e-10f;
  if (!extent) return "all points coincide, the path has no length";
  return {};
}

float ApplyEndInstruction(float distance, float length, EndOfPathInstruction rule) {
  // Negated so that a NaN length returns 0 too.
  if (!(length > 0.0f)) return 0.0f;
  if (!std::isfinite(distance)) distance = 0.0f;
  switch (rule) {
    case EndOfPathInstruction::Loop: {
      // floor rounds down, so negative distances wrap as well: with length 10, 23 gives 3 and -1
      // gives 9. Rounding can lift a tiny negative distance to length itself, which the next line
      // turns into 0.
      float d = distance - std::floor(distance / length) * length;
      return d >= length ? 0.0f : std::max(d, 0.0f);
    }
    case EndOfPathInstruction::Reverse: {
      // Ping-pong: there and back every two lengths, mirrored below zero.
      float period = 2.0f * length;
      // With length 10 the period is 20: 12 gives 20 - 12 = 8 on the way back, and -3 wraps to 17
      // and gives 3.
      float d = distance - std::floor(distance / period) * period;
      return Mathf::Clamp(d <= length ? d : period - d, 0.0f, length);
    }
    case EndOfPathInstruction::Stop:
    default: return Mathf::Clamp(distance, 0.0f, length);
  }
}

bool BezierPath::Build(const BezierPathData& data, std::string* error) {
  // Cleared before validation, so a rejected rebuild leaves valid() false instead of keeping the
  // old curve.
  controls_.clear();
  cumulative_.clear();
  params_.clear();
  length_ = 0.0f;
  std::string reason = ValidatePath(data);
  if (!reason.empty()) {
    if (error) *error = std::move(reason);
    return false;
  }
  up_ = data.up.normalized();

  const auto& a = data.anchors;
  const size_t n = a.size();
  const size_t segments = data.closed ? n : n - 1;
  auto neighbour = [&](size_t i, int step, Vector3& out) {
    if (data.closed) {
      // Adding n before the step keeps the index from going below zero: n = 4, i = 0 and step -1
      // give 3.
      out = a[static_cast<size_t>(static_cast<long>(i) + static_cast<long>(n) + step) % n].position;
      return true;
    }
    if ((step < 0 && i == 0) || (step > 0 && i + 1 == n)) return false;
    out = a[step < 0 ? i - 1 : i + 1].position;
    return true;
  };
  // Made handles: along prev -> next, a third of the adjacent chord long.
  auto direction = [&](size_t i) {
    Vector3 p = a[i].position, prev, next;
    bool hasPrev = neighbour(i, -1, prev), hasNext = neighbour(i, 1, next);
    Vector3 d = hasPrev && hasNext ? (next - prev) : (hasNext ? next - p : p - prev);
    // prev and next can coincide, as in a closed path of two anchors; one adjacent chord then
    // supplies the direction.
    if (d.sqrMagnitude() < 1e-12f) d = hasNext ? next - p : p - prev;
    return d.normalized();
  };
  auto outHandle = [&](size_t i) {
    if (a[i].hasOut) return a[i].outHandle;
    Vector3 next;
    // The result can be ignored: an open path asks for out handles only of anchors 0 to n - 2,
    // which have a next one. inHandle likewise starts at anchor 1.
    neighbour(i, 1, next);
    return direction(i) * ((next - a[i].position).magnitude() / 3.0f);
  };
  auto inHandle = [&](size_t i) {
    if (a[i].hasIn) return a[i].inHandle;
    Vector3 prev;
    neighbour(i, -1, prev);
    return direction(i) * (-(a[i].position - prev).magnitude() / 3.0f);
  };

  controls_.reserve(segments * 4);
  for (size_t s = 0; s < segments; ++s) {
    size_t i = s, j = (s + 1) % n;
    controls_.push_back(a[i].position);
    controls_.push_back(a[i].position + outHandle(i));
    controls_.push_back(a[j].position + inHandle(j));
    controls_.push_back(a[j].position);
  }

  cumulative_.push_back(0.0f);
  params_.push_back(0.0f);
  // Summed in double, since adding thousands of short intervals in float would lose precision.
  double total = 0.0;
  for (size_t s = 0; s < segments; ++s) {
    const Vector3* c = &controls_[s * 4];
    // The control polygon bounds the arc from above: enough samples for the spacing.
    float hull = (c[1] - c[0]).magnitude() + (c[2] - c[1]).magnitude() + (c[3] - c[2]).magnitude();
    // A hull of 1 unit gives 50 steps and one of 0.1 is raised to 8; at the cap of 16384 the
    // spacing grows instead.
    int steps = std::clamp(static_cast<int>(std::ceil(hull / kSampleSpacing)), 8, 1 << 14);
    for (int k = 1; k <= steps; ++k) {
      float t0 = static_cast<float>(k - 1) / static_cast<float>(steps),
            t1 = static_cast<float>(k) / static_cast<float>(steps);
      total += IntervalLength(c, t0, t1);
      cumulative_.push_back(static_cast<float>(total));
      params_.push_back(static_cast<float>(s) + t1);
    }
  }
  length_ = static_cast<float>(total);
  return true;
}

// Needs a filled table and d of at least 0: cumulative_[0] is then never past d, so lo stays in
// range. A d equal to length_ finds no later sample and gets the last parameter. In between it
// interpolates: distances 1.00 and 1.02 with parameters 0.50 and 0.51 turn 1.01 into 0.505.
float BezierPath::ParamAtDistance(float d) const {
  // First sample past d; the entry before it is at or below d.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  if (it == cumulative_.end()) return params_.back();
  size_t hi = static_cast<size_t>(it - cumulative_.begin());
  size_t lo = hi - 1;
  float span = cumulative_[hi] - cumulative_[lo];
  float f = span > 0.0f ? (d - cumulative_[lo]) / span : 0.0f;
  return params_[lo] + (params_[hi] - params_[lo]) * f;
}

Vector3 BezierPath::Evaluate(float u) const {
  if (controls_.empty()) return {};
  int count = segmentCount();
  // The end of the path belongs to the last segment: with 3 segments, u = 3 gives s = 2 and t = 1.
  int s = std::clamp(static_cast<int>(std::floor(u)), 0, count - 1);
  return Cubic(segment(s), Mathf::Clamp01(u - static_cast<float>(s)));
}

Vector3 BezierPath::Derivative(float u) const {
  if (controls_.empty()) return {};
  int count = segmentCount();
  int s = std::clamp(static_cast<int>(std::floor(u)), 0, count - 1);
  return CubicDerivative(segment(s), Mathf::Clamp01(u - static_cast<float>(s)));
}

Vector3 BezierPath::PointAtDistance(float distance, EndOfPathInstruction rule) const {
  if (!valid()) return {};
  return Evaluate(ParamAtDistance(ApplyEndInstruction(distance, length_, rule)));
}

Vector3 BezierPath::DirectionAtDistance(float distance, EndOfPathInstruction rule) const {
  if (!valid()) return Vector3::forward();
  float u = ParamAtDistance(ApplyEndInstruction(distance, length_, rule));
  Vector3 d = Derivative(u);
  if (d.sqrMagnitude() < 1e-12f) {
    // A handle of length zero stops the curve at its anchor: look just beside it.
    float e = 1e-3f, top = static_cast<float>(segmentCount());
    // Later minus earlier keeps the direction of growing distance; the clamps make the difference
    // one-sided at the path's ends.
    d = Evaluate(std::min(u + e, top)) - Evaluate(std::max(u - e, 0.0f));
  }
  Vector3 n = d.normalized();
  return n.sqrMagnitude() > 0.0f ? n : Vector3::forward();
}

Quaternion BezierPath::RotationAtDistance(float distance, EndOfPathInstruction rule) const {
  return Quaternion::LookRotation(DirectionAtDistance(distance, rule), up_);
}

}  // namespace Engine
