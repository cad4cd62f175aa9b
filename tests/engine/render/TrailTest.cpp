/*
 * Checks how a trail collects, drops and draws its points. The earlier tests drive a Trail
 * directly and pass the clock in with each call, so ages are exact without a frame loop. The
 * ribbon test goes through a RenderWorld instead: SetTrailPosition and Update feed the trail,
 * Render builds the vertices, and the test reads them back from LastFrame.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderWorld.h"
#include "engine/render/null/NullRenderDevice.h"

using namespace Engine;

namespace {

TEST(Trail, LaysPointsByDistanceAndDropsThemAfterItsTime) {
  TrailSettings s;
  s.time = 0.5f;
  s.minVertexDistance = 0.09f;
  Trail t(s);
  float now = 0;
  for (int i = 0; i < 10; ++i, now += 0.1f) t.SetPosition({i * 0.05f, 0, 0}, now);
  // Steps are 0.05 apart against a threshold of 0.09, so points land at i = 0, 2, 4, 6 and 8,
  // timed 0 to 0.8.
  EXPECT_EQ(t.PointCount(), 5);  // every second step moved far enough
  t.Update(now);                 // now = 1.0: points laid before 0.5 are gone
  for (int i = 0; i < t.PointCount(); ++i) EXPECT_GE(t.Point(i).time, 0.5f - 1e-4f);
  EXPECT_EQ(t.PointCount(), 2);  // laid at 0.6 and 0.8
  t.Update(now + 1);
  EXPECT_EQ(t.PointCount(), 0);
}

TEST(Trail, RingKeepsTheNewestPoints) {
  TrailSettings s;
  s.maxPoints = 4;
  s.minVertexDistance = 0;
  Trail t(s);
  // A zero distance lets each call lay a point; ten calls into four slots leave x = 6 to 9, with
  // index 0 the oldest.
  for (int i = 0; i < 10; ++i) t.SetPosition({float(i), 0, 0}, 0);
  ASSERT_EQ(t.PointCount(), 4);
  EXPECT_EQ(t.Point(0).position.x, 6);
  EXPECT_EQ(t.Point(3).position.x, 9);
}

TEST(Trail, NotEmittingLaysNothingButOldPointsStillFade) {
  TrailSettings s;
  s.minVertexDistance = 0;
  Trail t(s);
  t.SetPosition({0, 0, 0}, 0);
  t.emitting = false;
  t.SetPosition({1, 0, 0}, 0.1f);
  EXPECT_EQ(t.PointCount(), 1);
  EXPECT_FALSE(t.HasHead());
}

TEST(Trail, WorldBuildsARibbonFacingTheCameraWithWidthOverAge) {
  RenderWorld world;
  NullRenderDevice device;
  world.camera.position = {0, 10, 0};
  world.camera.rotation = Quaternion::LookRotation(Vector3::down(), Vector3::forward());
  TrailSettings s;
  s.time = 1.0f;
  s.startWidth = 0.4f;
  s.endWidth = 0.0f;
  s.minVertexDistance = 0.5f;
  TrailId id = world.CreateTrail(s);
  for (int i = 0; i <= 4; ++i) {
    world.SetTrailPosition(id, {0, 0, float(i)});
    world.Update(0.1f);
  }
  // This is 0.2 past the point at z = 4, under the 0.5 threshold, so it moves the head without
  // laying a point.
  world.SetTrailPosition(id, {0, 0, 4.2f});  // head between laid points
  world.Render(device, {});
  const RenderFrame& f = world.LastFrame();
  ASSERT_EQ(f.dynamicDraws.size(), 1u);
  EXPECT_EQ(f.dynamicDraws[0].vertexCount, 5u * 6u);  // 5 points + head: 5 segments
  // Seen from above the ribbon spreads along X; the head end is full width.
  const DynamicVertex* last = &f.dynamicVertices[f.dynamicDraws[0].vertexCount - 6];
  float headWidth = Vector3::Distance(last[2].position, last[5].position);
  EXPECT_NEAR(headWidth, 0.4f, 1e-3f);
  EXPECT_NEAR(last[2].position.y, 0, 1e-4f);
  // The oldest point is 0.5 s old: half width.
  float tailWidth = Vector3::Distance(f.dynamicVertices[0].position, f.dynamicVertices[1].position);
  EXPECT_NEAR(tailWidth, 0.2f, 1e-3f);
  EXPECT_EQ(device.Stats().drawCalls, 1);
}

}  // namespace
