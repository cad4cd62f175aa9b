/*
 * Steps particle emitters through fixed 60 Hz frames and compares counts, motion and looks with
 * values worked out by hand. Most tests drive a ParticleEmitter directly; the last goes through
 * RenderWorld and the null device to check the quads it draws. Ranges are often given equal ends
 * to take chance out of the result, and the seed makes the remaining randomness repeatable.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderWorld.h"
#include "engine/render/null/NullRenderDevice.h"

using namespace Engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void Simulate(ParticleEmitter& e, float seconds) {
  // Adding 0.5 rounds to the nearest step: 0.25 s is 15 steps, even if the division lands just
  // below 15.
  for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) e.Simulate(kDt);
}

TEST(ParticleEmitter, EmitsAtItsRateAndEveryParticleDiesAfterItsLifetime) {
  ParticleSettings s;
  s.rateOverTime = 30;
  s.lifetime = {0.5f, 0.5f};
  ParticleEmitter e(s);
  EXPECT_FALSE(e.IsAlive());
  e.Play();
  EXPECT_TRUE(e.IsPlaying());
  // 15 steps at 30 a second make 7.5 particles, hence the tolerance of one.
  Simulate(e, 0.25f);
  EXPECT_NEAR(e.ParticleCount(), 7, 1);  // 30/s for a quarter second
  Simulate(e, 1.0f);
  EXPECT_NEAR(e.ParticleCount(), 15, 1);  // steady: rate times lifetime
  for (const Particle& p : e.Particles()) EXPECT_LT(p.age, 0.5f);
  e.Stop();
  EXPECT_FALSE(e.IsPlaying());
  EXPECT_TRUE(e.IsAlive());  // the last ones are still on screen
  // 0.45 s is short of the 0.5 s lifetime, so the youngest survive; the next 0.1 s takes them past
  // it.
  Simulate(e, 0.45f);
  EXPECT_GT(e.ParticleCount(), 0);
  Simulate(e, 0.1f);
  EXPECT_EQ(e.ParticleCount(), 0);
  EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleEmitter, BurstsFireOnPlayAndEachCycleAndNonLoopingStops) {
  ParticleSettings s;
  s.rateOverTime = 0;
  s.duration = 1.0f;
  // Longer than the 3.6 s simulated below, so no particle dies and the counts are running totals
  // of the bursts.
  s.lifetime = {5, 5};
  s.bursts = {{0.0f, 10}, {0.5f, 3}};
  s.maxParticles = 1000;
  ParticleEmitter looping(s);
  looping.Play();
  // The burst at time 0 fires inside Play, before any step.
  EXPECT_EQ(looping.ParticleCount(), 10);
  Simulate(looping, 0.6f);
  EXPECT_EQ(looping.ParticleCount(), 13);
  Simulate(looping, 1.0f);  // wraps: 10 more at the start of the cycle, 3 at its middle
  EXPECT_EQ(looping.ParticleCount(), 26);
  // One long step crossing two cycle starts still fires every burst.
  looping.Simulate(2.0f);
  // From 1.6 s to 3.6 s the step passes bursts at 2.0, 2.5, 3.0 and 3.5: 10 + 3 + 10 + 3 = 26
  // more.
  EXPECT_EQ(looping.ParticleCount(), 52);

  s.looping = false;
  ParticleEmitter once(s);
  once.Play();
  Simulate(once, 1.2f);
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_EQ(once.ParticleCount(), 13);
  Simulate(once, 2.0f);
  EXPECT_EQ(once.ParticleCount(), 13);
  once.Play();  // a stopped system plays a new cycle
  // The 13 old particles are still alive and the burst at time 0 adds 10.
  EXPECT_EQ(once.ParticleCount(), 23);
  // Passing true removes the live particles as well; a plain Stop leaves them to age out.
  once.Stop(true);
  EXPECT_EQ(once.ParticleCount(), 0);
}

TEST(ParticleEmitter, CapacityCapsEmission) {
  ParticleSettings s;
  s.maxParticles = 5;
  ParticleEmitter e(s);
  // Emit works without Play, but stops at the cap.
  e.Emit(50);
  EXPECT_EQ(e.ParticleCount(), 5);
}

TEST(ParticleEmitter, SpeedGravityConeSizeAndColourOverLife) {
  ParticleSettings s;
  s.rateOverTime = 0;
  s.speed = {4, 4};
  s.coneAngle = 0;  // straight along forward
  s.gravityModifier = 1;
  s.lifetime = {2, 2};
  s.size = {1, 1};
  s.endSizeScale = 0;
  s.startColor = Color(1, 0, 0, 1);
  s.endColor = Color(0, 0, 1, 0);
  ParticleEmitter e(s);
  e.SetTransform({1, 2, 3}, Quaternion::Euler(0, 90, 0));  // forward is +X
  e.Emit(1);
  Simulate(e, 1.0f);
  ASSERT_EQ(e.ParticleCount(), 1);
  const Particle& p = e.Particles()[0];
  EXPECT_NEAR(p.velocity.x, 4, 1e-3f);
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  EXPECT_NEAR(p.position.x, 5, 1e-3f);
  // The speed is updated before the position, so 60 steps fall 9.81 * 61 / 120 = 4.99 instead of
  // 4.905, within the 0.1 allowed.
  EXPECT_NEAR(p.position.y, 2 - 0.5f * 9.81f, 0.1f);  // semi-implicit Euler, close to exact
  // One second is half of the 2 s life, so size and colour are midway between start and end.
  EXPECT_NEAR(e.SizeOf(p), 0.5f, 1e-3f);
  Color c = e.ColorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  EXPECT_NEAR(c.b, 0.5f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST(ParticleEmitter, ConeKeepsDirectionsInsideItsAngle) {
  ParticleSettings s;
  s.coneAngle = 20;
  s.maxParticles = 500;
  ParticleEmitter e(s);
  e.Emit(500);
  // Read before any step, so these are still the launch velocities; the extra 0.01 degree absorbs
  // rounding.
  for (const Particle& p : e.Particles()) EXPECT_LE(Vector3::Angle(p.velocity, Vector3::forward()), 20.01f);
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  ParticleSettings s;
  // A wide cone, a speed range and a radius let the random draws show in the positions.
  s.coneAngle = 90;
  s.speed = {1, 6};
  s.shapeRadius = 1;
  ParticleEmitter a(s), b(s);
  a.Play();
  b.Play();
  Simulate(a, 0.5f);
  Simulate(b, 0.5f);
  ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
  // Exact equality is fair: both emitters ran the same steps from the same settings and seed.
  for (int i = 0; i < a.ParticleCount(); ++i) EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
  s.seed = 2;
  ParticleEmitter c(s);
  c.Play();
  Simulate(c, 0.5f);
  EXPECT_NE(c.Particles()[0].position, a.Particles()[0].position);
}

TEST(ParticleEmitter, WorldSimulatesWithTheNullBackendAndDrawsQuads) {
  RenderWorld world;
  NullRenderDevice device;
  world.camera.position = {0, 0, -10};
  world.camera.rotation = Quaternion::identity();
  ParticleSettings s;
  s.rateOverTime = 60;
  s.lifetime = {1, 1};
  ParticlesId id = world.CreateParticles(s);
  ParticleEmitter* e = world.GetParticles(id);
  ASSERT_TRUE(e);
  e->Play();
  for (int i = 0; i < 30; ++i) {
    world.Update(kDt);
    world.Render(device, {});
  }
  int n = world.GetParticles(id)->ParticleCount();
  // Half a second at 60 a second, and with a 1 s life none has died yet.
  EXPECT_NEAR(n, 30, 1);
  const RenderFrame& f = world.LastFrame();
  ASSERT_EQ(f.dynamicDraws.size(), 1u);
  // Two triangles, so six vertices, for each particle, all in a single draw.
  EXPECT_EQ(f.dynamicDraws[0].vertexCount, uint32_t(n * 6));
  EXPECT_TRUE(f.dynamicDraws[0].softDot);
  EXPECT_EQ(device.Stats().drawCalls, 1);
  // Quads face the camera: every vertex of a quad at the particle's depth.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_NEAR(f.dynamicVertices[i].position.z, e->Particles()[0].position.z, 1e-4f);
  // The id must stop resolving at once, and the next frame must hold no trace of the emitter.
  world.DestroyParticles(id);
  EXPECT_EQ(world.GetParticles(id), nullptr);
  world.Update(kDt);
  world.Render(device, {});
  EXPECT_TRUE(world.LastFrame().dynamicDraws.empty());
}

}  // namespace
