/*
 * Provides the scalar helpers and small value types used for engine geometry and colour, all
 * inline. The types build on one another: vectors use the Mathf clamps, quaternions are made from
 * and applied to vectors, and Matrix4x4::TRS folds a position, a quaternion and a scale into one
 * matrix. Most operations return a new value and leave their operands alone; compound assignment,
 * the mutable accessors and Bounds::Encapsulate change the object in place. Degenerate input such
 * as a near-zero vector often yields a fixed fallback, a zero vector or the identity, so callers
 * should expect those results.
 */
#pragma once
// Small value types shared by every engine module. Conventions: Y is up, +Z is
// forward, +X is right (a left-handed frame); angles in the API are degrees;
// Euler angles apply Z, then X, then Y, so a yaw of 90 turns +Z into +X.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive normal float. It guards divisions by a squared length and is far too small
// to serve as a rounding tolerance; Approximately has its own.
inline constexpr float Epsilon = 1.17549435e-38f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Snapping to the target once it is within reach prevents overshoot: 9 towards 10 by 3 gives 10,
  // not 12.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// floor, unlike truncation, also wraps negative input upwards: t = -30, length = 360 gives -30 +
// 360 = 330. The clamp catches rounding that would land just outside the range. The length must be
// positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  // Going from 10 to 350 gives 340 here, and the next step turns that into -20, the short way
  // round.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger operand but does not drop below 1e-6: near 1000 it is
  // about 0.001, while near zero the fixed floor applies.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Zero counts as positive, so the result is 1 or -1 and not 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ has zero slope at both ends, so motion eases in and out: t = 0.25 becomes
  // 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vector2&) const = default;
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    float m = magnitude();
    // Lengths of 1e-5 or less give the zero vector rather than a division by almost nothing, so
    // the result is not guaranteed to have length 1.
    return m > 1e-5f ? *this / m : Vector2{};
  }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Compares components exactly, without a tolerance, so two computed positions that differ only
  // by rounding are unequal.
  constexpr bool operator==(const Vector3&) const = default;
  // Indices 0 and 1 select x and y; any other value selects z, with no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands sets the sign: Cross(up, forward) is right, and swapping them gives
  // left. LookRotation depends on this.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // The zero test matters for a negative maxDelta: the first test then fails even when both
    // points coincide, and d / m would divide zero by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return cur + d / m * maxDelta;
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 n) {
    float s = Dot(n, n);
    // Dividing by the squared length lets n have any length: v = (1, 2, 3) and n = (0, 2, 0) give
    // (1, 0, 3). For a vanishing n this returns v while Project returns zero, so the two parts
    // still add up to v.
    return s < Mathf::Epsilon ? v : v - n * (Dot(v, n) / s);
  }
  static Vector3 Project(Vector3 v, Vector3 n) {
    float s = Dot(n, n);
    return s < Mathf::Epsilon ? Vector3{} : n * (Dot(v, n) / s);
  }
  // Expects a unit-length n, since nothing here divides by its length. With n = up, (1, -1, 0)
  // becomes (1, 1, 0).
  static Vector3 Reflect(Vector3 dir, Vector3 n) { return dir - n * (2.0f * Dot(dir, n)); }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float s = v.sqrMagnitude();
    // Comparing squares avoids a square root for vectors that are already short enough.
    return s > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  // Unsigned angle between two vectors in degrees.
  static float Angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1 for parallel vectors, where acos would return
    // NaN; the clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// A rotation with vector part x, y, z and scalar part w. The default is the identity, not all
// zeros. Rotating a vector and Inverse both assume unit length, so call normalized() after
// building or accumulating values by hand.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  constexpr bool operator==(const Quaternion&) const = default;

  // In a * b the right-hand rotation acts first, the same order as (a * b) * v == a * (b * v).
  Quaternion operator*(const Quaternion& r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2q×(q×v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  // Negating the vector part gives the conjugate, which equals the inverse only for a unit
  // quaternion.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about up gives about (0, 0.707, 0, 0.707),
    // which turns +Z into +X.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first. eulerAngles inverts exactly this product, so the order of
    // the factors must change in both places or in neither.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Euler angles in degrees, each in [0, 360), matching Euler() above.
  Vector3 eulerAngles() const {
    auto wrap = [](float a) {
      // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
      a = std::fmod(a, 360.0f);
      return a < 0 ? a + 360.0f : a;
    };
    float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // Close to a pitch of ±90 degrees, yaw and roll turn about the same axis and cannot be told
    // apart. Roll is fixed at 0 and yaw carries the combined turn; pitch snaps to exactly ±90,
    // from about 89.7 degrees on.
    if (std::fabs(sinX) >= 0.99999f) {
      ex = std::copysign(90.0f, sinX);
      ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
      ez = 0;
    } else {
      ex = std::asin(sinX) * Mathf::Rad2Deg;
      ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
      ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
  static Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions have a zero cross product, so any axis perpendicular to a will do. Right
    // × a is tried first, and up × a replaces it when a itself lies along X.
    if (d <= -1.0f + 1e-6f) {
      Vector3 axis = Vector3::Cross(Vector3::right(), a);
      if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
      return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the cosine and normalizing yields the half angle without trigonometry: for
    // perpendicular inputs both the vector part and w have length 1, which scales to 0.707 each, a
    // 90 degree turn. A zero input vector also arrives here and gives the identity.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
  }
  // Rotation whose +Z looks along forward with +Y as close to up as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up()) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // Looking along up leaves no sideways direction, as when facing straight up with the default
    // up, so +Z replaces up for this cross product.
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::forward(), f);
    r = r.normalized();
    // Recomputing up from f and r makes the three axes perpendicular, even when the given up was
    // tilted towards forward.
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // The branches avoid dividing by a tiny s, which is four times the component set to 0.25f * s.
    // The identity has trace 3, so s = 4 and w = 1; a 180 degree yaw has trace -1 and m11 largest,
    // so s = 4 and y = 1.
    if (tr > 0) {
      float s = std::sqrt(tr + 1.0f) * 2.0f;
      q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
      float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
      q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
      float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
      q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
      float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
      q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
  }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b when the dot product is negative makes the
    // blend take the shorter arc.
    if (d < 0) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero and the weights below would lose
    // precision, so the components are blended linearly and renormalized.
    if (d > 0.9995f) {
      return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
          .normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1. Values of t outside that range
    // continue along the same arc.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Slerp(a, b, t); }
  static float Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from taking acos out
    // of its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Differences below roughly 0.16 degrees are reported as exactly 0, which RotateTowards tests
    // for before it divides by the angle.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
  }
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The fraction of the arc to cover: 30 degrees of a 90 degree gap gives t = 1/3. Capping at 1
    // stops at the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
  }
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Equal when the summed squared component differences are below 1e-10.
  bool operator==(const Color& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    // A difference in a single component has to stay below 1e-5 to count as equal. Such closeness
    // does not chain: a == b and b == c do not imply a == c.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
  // Alpha is scaled along with the colour and nothing is clamped, so white() * 0.5f is also half
  // transparent.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

// Column-major 4x4 matrix (m[col * 4 + row]), as OpenGL expects it.
struct Matrix4x4 {
  // Starts as the identity; TRS fills in only the upper three rows and relies on the bottom row
  // being 0, 0, 0, 1 already.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4x4 identity() { return {}; }
  // Row 0, column 3 is m[12], so a translation occupies m[12] to m[14].
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  // The product applies o to a point first and this matrix second.
  Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  Vector3 MultiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Affine matrices such as those from TRS give w = 1 and skip the divide. A projection needs
    // it, and w = 0 returns the undivided coordinates.
    return w != 0.0f && w != 1.0f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
  }
  // Ignores the translation column and w, as suits directions and offsets, which do not depend on
  // position.
  Vector3 MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
  }
  static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    // Each column is the image of one scaled axis, so a point is scaled, then rotated, then moved.
    // With scale 2, yaw 90 and t = (5, 0, 0), the point (0, 0, 1) goes to (2, 0, 0) and then (7,
    // 0, 0).
    Vector3 cx = q * Vector3{s.x, 0, 0}, cy = q * Vector3{0, s.y, 0}, cz = q * Vector3{0, 0, s.z};
    r.at(0, 0) = cx.x;
    r.at(1, 0) = cx.y;
    r.at(2, 0) = cx.z;
    r.at(0, 1) = cy.x;
    r.at(1, 1) = cy.y;
    r.at(2, 1) = cy.z;
    r.at(0, 2) = cz.x;
    r.at(1, 2) = cz.y;
    r.at(2, 2) = cz.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
};

struct Bounds {
  // extents is half the size and should not be negative. A default box is a point at the origin,
  // so set center from the first point before calling Encapsulate, or the origin stays inside the
  // box.
  Vector3 center, extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(Vector3 p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    // Boxes overlap only if their ranges overlap on all three axes; touching faces count.
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  void Encapsulate(Vector3 p) {
    // Both corners are computed before center changes, because min() and max() read it. On one
    // axis, a box from -1 to 1 that takes in 3 becomes center 1, extent 2.
    Vector3 a = Vector3::Min(min(), p), b = Vector3::Max(max(), p);
    center = (a + b) * 0.5f;
    extents = (b - a) * 0.5f;
  }
  void Encapsulate(const Bounds& o) {
    // Two opposite corners are enough, since both boxes are aligned to the axes.
    Encapsulate(o.min());
    Encapsulate(o.max());
  }
};

}  // namespace Engine
