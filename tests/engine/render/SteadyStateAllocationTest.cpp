// Counts heap allocations made by the per-frame path once a scene has warmed up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/render/MeshFactory.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/render/null/NullRenderDevice.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {
int* volatile gSink = nullptr;
}  // namespace

using namespace Engine;

namespace {

TEST(SteadyState, FramesAllocateNothingOnceWarm) {
  RenderWorld world;
  NullRenderDevice device;
  world.camera.position = {0, 8, -12};
  world.camera.rotation = Quaternion::LookRotation(Vector3{0, -8, 14});
  MeshPtr box = MeshFactory::Box({1, 0.5f, 0.5f});
  MaterialPtr brick = Material::Create(ShaderKind::Lit, Color::red());
  MaterialPtr glass = Material::Create(ShaderKind::Transparent, Color(1, 1, 1, 0.4f));
  std::vector<RendererId> ids;
  for (int i = 0; i < 300; ++i)
    ids.push_back(world.CreateRenderer(box, i % 10 == 0 ? glass : brick,
                                       Matrix4x4::TRS({float(i % 15) - 7, float(i / 15) * 0.5f, float(i % 4)},
                                                      Quaternion::identity(), Vector3::one())));
  ParticleSettings ps;
  ps.rateOverTime = 120;
  ps.bursts = {{0.25f, 20}};
  ParticlesId fx = world.CreateParticles(ps);
  world.GetParticles(fx)->Play();
  TrailId trail = world.CreateTrail({});

  MaterialPropertyBlock block;
  float t = 0;
  auto frame = [&](int i) {
    t += 1.0f / 60.0f;
    // A brick swinging in and out of view every few frames, one changing colour,
    // a trail moving: events, blocks and ribbons all exercised.
    world.SetMatrix(ids[5],
                    Matrix4x4::TRS({(i / 3) % 2 ? 0.0f : 200.0f, 0, 0}, Quaternion::identity(), Vector3::one()));
    block.SetColor(Shader::BaseColorId, Color(std::fmod(t, 1.0f), 0, 0));
    world.SetPropertyBlock(ids[7], block);
    world.SetTrailPosition(trail, {std::sin(t * 3) * 3, 1, std::cos(t * 3) * 3});
    world.Update(1.0f / 60.0f);
    world.Render(device, {0, 0, 540, 960});
  };
  for (int i = 0; i < 240; ++i) frame(i);
  TestSupport::AllocationCounter::Start();
  gSink = new int[4];  // the counter itself works
  delete[] gSink;
  ASSERT_EQ(TestSupport::AllocationCounter::Stop(), 1);
  TestSupport::AllocationCounter::Start();
  for (int i = 240; i < 480; ++i) frame(i);
  EXPECT_EQ(TestSupport::AllocationCounter::Stop(), 0);
  EXPECT_GT(device.Stats().drawCalls, 2);  // the scene really drew
  EXPECT_GT(world.GetParticles(fx)->ParticleCount(), 0);
}

}  // namespace
