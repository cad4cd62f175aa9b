// The arc-length table, the end rules and the frames of a path, on the value type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/paths/BezierPath.h"

using namespace Engine;

namespace {

constexpr float kCentimetre = 0.01f;

BezierPathData Points(std::initializer_list<Vector3> points) {
  BezierPathData d;
  // Both flags are false, which leaves the handles for Build to make; the two empty vectors before
  // them are then placeholders.
  for (Vector3 p : points) d.anchors.push_back({p, {}, {}, false, false});
  return d;
}

// Quarter circle of radius r in the XZ plane, from +X to +Z, as the usual cubic.
BezierPathData QuarterCircle(float r) {
  // The factor is 4/3 * (sqrt(2) - 1), the usual handle length for a quarter circle. Handles are
  // offsets from their anchor, so with r 5 the first one reaches 2.76 along z from {5, 0, 0}. The
  // two outer handles stay unset because an open path has no segment there.
  const float k = 0.5522847498f * r;
  BezierPathData d;
  d.anchors.push_back({{r, 0, 0}, {}, {0, 0, k}, false, true});
  d.anchors.push_back({{0, 0, r}, {k, 0, 0}, {}, true, false});
  return d;
}

void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(BezierPath, StraightSegmentIsEvenlyPaced) {
  BezierPath path;
  ASSERT_TRUE(path.Build(Points({{1, 2, 3}, {1, 2, 13}})));
  EXPECT_NEAR(path.length(), 10.0f, 1e-3f);
  // The argument is a distance and not the curve parameter, so 0.37 must land at z 3.37 however
  // the handles space out the parameter.
  for (float d : {0.0f, 0.37f, 2.5f, 5.0f, 9.99f, 10.0f})
    ExpectNear(path.PointAtDistance(d, EndOfPathInstruction::Stop), {1, 2, 3 + d}, 1e-3f);
}

TEST(BezierPath, QuarterCircleLengthAndPointsMatchTheCircle) {
  const float r = 5.0f;
  BezierPath path;
  ASSERT_TRUE(path.Build(QuarterCircle(r)));
  // For r 5 the arc is about 7.854 long. A cubic only comes close to a true circle, hence a
  // tolerance of a centimetre and not less.
  EXPECT_NEAR(path.length(), Mathf::PI * r / 2.0f, kCentimetre);

  // Against the curve itself, measured with a much finer chord sum.
  double fine = 0.0;
  Vector3 prev = path.Evaluate(0.0f);
  for (int i = 1; i <= 200000; ++i) {
    Vector3 p = path.Evaluate(static_cast<float>(i) / 200000.0f);
    // Summed as double, because adding 200000 steps of about 0.00004 in float would pile up
    // rounding errors close to the tolerance.
    fine += (p - prev).magnitude();
    prev = p;
  }
  EXPECT_NEAR(path.length(), fine, 1e-3);

  // A distance along the arc is an angle on the circle.
  for (float d : {0.5f, 2.0f, 3.9f, 6.0f, 7.5f}) {
    // An arc length divided by the radius gives the angle in radians: 2 along a radius of 5 is
    // 0.4.
    float angle = d / r;
    ExpectNear(path.PointAtDistance(d, EndOfPathInstruction::Stop), {r * std::cos(angle), 0, r * std::sin(angle)},
               kCentimetre);
  }
}

TEST(BezierPath, MadeHandlesPassThroughEveryPoint) {
  BezierPath path;
  ASSERT_TRUE(path.Build(Points({{0, 0, 0}, {0, 2, 1}, {0, 4, 0}, {3, 4, 0}})));
  EXPECT_EQ(path.segmentCount(), 3);
  ExpectNear(path.PointAtDistance(0, EndOfPathInstruction::Stop), {0, 0, 0}, 1e-4f);
  ExpectNear(path.PointAtDistance(path.length(), EndOfPathInstruction::Stop), {3, 4, 0}, 1e-4f);
  // The parameter of Evaluate counts segments, so 1 is the end of the first segment and the start
  // of the second.
  ExpectNear(path.Evaluate(1.0f), {0, 2, 1}, 1e-4f);
  // Smooth at the inner point: the tangent is the same on both sides.
  Vector3 before = path.Derivative(0.9999f).normalized(), after = path.Derivative(1.0001f).normalized();
  // For unit vectors a dot product above 0.999 means that they differ by less than about 2.6
  // degrees.
  EXPECT_GT(Vector3::Dot(before, after), 0.999f);
}

struct EndCase {
  EndOfPathInstruction rule;
  float distance, expected;
};

TEST(BezierPath, EndInstructionsAtAndPastBothEnds) {
  BezierPath path;
  ASSERT_TRUE(path.Build(Points({{0, 0, 0}, {0, 0, 10}})));
  using E = EndOfPathInstruction;
  // On a length of 10, Loop repeats every 10, so 25 gives 5 and -3 gives 7. Reverse repeats every
  // 20, out and back: 13 gives 20 - 13 = 7, 23 gives 3, and -12 becomes 8. Exactly at the end the
  // rules part: Stop and Reverse give 10, Loop gives 0.
  const EndCase cases[] = {
      {E::Stop, -3, 0},    {E::Stop, 0, 0},     {E::Stop, 4, 4},      {E::Stop, 10, 10},    {E::Stop, 13, 10},
      {E::Loop, -3, 7},    {E::Loop, -10, 0},   {E::Loop, 0, 0},      {E::Loop, 10, 0},     {E::Loop, 13, 3},
      {E::Loop, 25, 5},    {E::Reverse, -3, 3}, {E::Reverse, 0, 0},   {E::Reverse, 10, 10}, {E::Reverse, 13, 7},
      {E::Reverse, 20, 0}, {E::Reverse, 23, 3}, {E::Reverse, -12, 8},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.rule) << " distance " << c.distance);
    EXPECT_NEAR(ApplyEndInstruction(c.distance, path.length(), c.rule), c.expected, 1e-3f);
    // The path starts at the origin and runs along z, so z can be compared with the distance
    // directly.
    EXPECT_NEAR(path.PointAtDistance(c.distance, c.rule).z, c.expected, 1e-3f);
  }
  // NaN becomes the start of the path and is not passed on to a table lookup.
  EXPECT_EQ(ApplyEndInstruction(std::numeric_limits<float>::quiet_NaN(), 10, E::Loop), 0.0f);
}

TEST(BezierPath, TangentAndRotationFollowTheCurve) {
  BezierPath arc;
  ASSERT_TRUE(arc.Build(QuarterCircle(5)));
  ExpectNear(arc.DirectionAtDistance(0, EndOfPathInstruction::Stop), {0, 0, 1}, 1e-3f);
  ExpectNear(arc.DirectionAtDistance(arc.length(), EndOfPathInstruction::Stop), {-1, 0, 0}, 1e-3f);
  Quaternion mid = arc.RotationAtDistance(arc.length() / 2, EndOfPathInstruction::Stop);
  // By symmetry half the arc length is 45 degrees round the circle, where sine and cosine are both
  // the root of 0.5.
  const float h = std::sqrt(0.5f);
  ExpectNear(mid * Vector3::forward(), {-h, 0, h}, 1e-3f);
  ExpectNear(mid * Vector3::up(), {0, 1, 0}, 1e-3f);

  // A climb straight up with the up vector pointing away from the wall.
  BezierPathData ladder = Points({{0, 0, 0}, {0, 6, 0}});
  // The arc above shows a default up of +y. On a vertical climb that is parallel to the direction
  // of travel and would leave the roll undefined.
  ladder.up = {0, 0, -1};
  BezierPath climb;
  ASSERT_TRUE(climb.Build(ladder));
  Quaternion q = climb.RotationAtDistance(3, EndOfPathInstruction::Stop);
  ExpectNear(q * Vector3::forward(), {0, 1, 0}, 1e-4f);
  ExpectNear(q * Vector3::up(), {0, 0, -1}, 1e-4f);
}

TEST(BezierPath, ClosedPathLoopsBackToItsStart) {
  BezierPathData square = Points({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  square.closed = true;
  BezierPath path;
  ASSERT_TRUE(path.Build(square));
  // Closing adds a segment from the last point back to the first, so four points give four
  // segments and not three.
  EXPECT_EQ(path.segmentCount(), 4);
  ExpectNear(path.PointAtDistance(path.length() - 1e-4f, EndOfPathInstruction::Stop), {0, 0, 0}, 1e-3f);
  ExpectNear(path.PointAtDistance(path.length() + 0.0f, EndOfPathInstruction::Loop), {0, 0, 0}, 1e-3f);
}

TEST(BezierPath, BadPathsAreRejectedWithTheReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  BezierPathData badHandle = Points({{0, 0, 0}, {1, 0, 0}});
  // The flag has to be set as well, or the infinite handle would not count as one the path uses.
  badHandle.anchors[1].hasIn = true;
  badHandle.anchors[1].inHandle = {0, inf, 0};
  BezierPathData badUp = Points({{0, 0, 0}, {1, 0, 0}});
  badUp.up = {};
  const struct {
    BezierPathData data;
    const char* reason;
  } cases[] = {
      {Points({}), "at least two points, it has 0"},
      {Points({{1, 1, 1}}), "at least two points, it has 1"},
      {Points({{0, 0, 0}, {nan, 0, 0}}), "point 1 is not a finite position"},
      {Points({{inf, 0, 0}, {1, 0, 0}}), "point 0 is not a finite position"},
      {badHandle, "a handle of point 1 is not finite"},
      {badUp, "up vector"},
      {Points({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}), "no length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_NE(ValidatePath(c.data).find(c.reason), std::string::npos) << ValidatePath(c.data);
    BezierPath path;
    std::string error;
    EXPECT_FALSE(path.Build(c.data, &error));
    // Build hands back the text of ValidatePath unchanged, so a check made without building
    // reports the same reason.
    EXPECT_EQ(error, ValidatePath(c.data));
    EXPECT_FALSE(path.valid());
    ExpectNear(path.PointAtDistance(1.0f), {0, 0, 0}, 0.0f);  // answers, never reads past an empty table
  }
  // An empty text is how ValidatePath says that the path is good.
  EXPECT_EQ(ValidatePath(Points({{0, 0, 0}, {0, 0, 1}})), "");
}

}  // namespace
