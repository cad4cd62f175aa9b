// The render phase of a warmed-up scene allocates nothing: moving renderers,
// trails, particles, visibility changes and their messages included.
#include <gtest/gtest.h>

#include "engine/core/RegistryFields.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/RenderSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace Engine;

namespace {

// Both messages add to one number, so the test can tell that visibility changes really happened
// while allocations were being counted.
class Counter : public Behaviour {
 public:
  int events = 0;
  void OnBecameVisible() override { ++events; }
  void OnBecameInvisible() override { ++events; }
};

class RenderSystemAllocationTest : public TestSupport::EngineTest {};

TEST_F(RenderSystemAllocationTest, RenderPhaseAllocatesNothingOnceWarm) {
  RegisterRenderTypes();
  Registry::Register<Counter>("Test.Counter");
  WriteAsset("scenes/S.json", R"({"objects":[
    {"name":"Cam","tag":"MainCamera","position":[0,8,-8],"rotation":[40,0,0],"components":[{"type":"Render.Camera"}]},
    {"name":"Sun","rotation":[50,-30,0],"components":[{"type":"Render.Light"}]},
    {"name":"Runner","components":[
      {"type":"Render.MeshRenderer","mesh":"capsule","material":{"kind":"lit","color":"#3080ff"}},
      {"type":"Render.TrailRenderer","time":0.5},
      {"type":"Render.ParticleSystem","rateOverTime":40,"maxParticles":64},
      {"type":"Test.Counter"}]}]})");
  SceneManager::SetBuildList({{"S", "scenes/S.json"}});
  SceneManager::LoadScene("S");
  rt().Frame(1.0f / 60);
  MeshPtr box = MeshRenderer::Primitive({"box"});
  MaterialPtr mat = Material::Create();
  std::vector<Transform*> moving;
  // The boxes form a 10 by 10 grid on the ground: i = 37 lands at x = 2, z = 3. They share one
  // mesh and one material.
  for (int i = 0; i < 100; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition({float(i % 10) - 5, 0, float(i / 10)});
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMesh(box);
    r->SetSharedMaterial(mat);
    moving.push_back(go->transform());
  }
  Transform* runner = Runtime::Find("Runner")->transform();
  auto* counter = runner->gameObject()->GetComponent<Counter>();
  RenderSystem& rs = RenderSystem::Get();
  // Every 30 frames the runner goes behind the camera and back: visibility messages.
  auto frame = [&](int f) {
    float t = float(f) / 60.0f;
    // Integer division picks the side: frames 0 to 29 give 0 and stay in front, frames 30 to 59
    // give 1 and jump to z = -40, behind the camera at z = -8.
    runner->SetPosition({std::sin(t) * 3, 0, (f / 30) % 2 ? -40.0f : 2.0f + t});
    // Turning every third box (34 of 100) mixes moved and unmoved renderers in each frame.
    for (size_t i = 0; i < moving.size(); i += 3) moving[i]->SetLocalEulerAngles({0, t * 90, 0});
    rs.Render();
  };
  // The warm-up covers eight 30-frame blocks, so both sides and the changes between them have
  // occurred before counting starts.
  for (int f = 0; f < 240; ++f) frame(f);
  int eventsBefore = counter->events;
  TestSupport::AllocationCounter::Start();
  for (int f = 240; f < 360; ++f) frame(f);
  EXPECT_EQ(TestSupport::AllocationCounter::Stop(), 0);
  // The side changes at frames 240, 270, 300 and 330, because frame 239 was behind the camera.
  // Without this check, a runner that never changed visibility would let the zero-allocation
  // result pass while proving less.
  EXPECT_GE(counter->events - eventsBefore, 3) << "the loop should have crossed the view edge";
}

}  // namespace
