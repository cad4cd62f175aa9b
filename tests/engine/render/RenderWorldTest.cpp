#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderMath.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/render/null/NullRenderDevice.h"

using namespace Engine;

namespace {

Matrix4x4 At(Vector3 p) { return Matrix4x4::TRS(p, Quaternion::identity(), Vector3::one()); }

// Camera 10 units behind the origin, a little above, looking at it.
class RenderWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.camera.position = {0, 3, -10};
    world.camera.rotation = Quaternion::LookRotation(Vector3{0, -3, 10});
    world.camera.farClip = 200;
  }
  void Frame() {
    world.Update(1.0f / 60.0f);
    world.Render(device, target);
  }
  RenderWorld world;
  NullRenderDevice device;
  RenderTarget target{0, 0, 540, 960};
  MeshPtr box = MeshFactory::Box();
  MaterialPtr red = Material::Create(ShaderKind::Lit, Color::red(), "red");
};

TEST_F(RenderWorldTest, MovingOutOfViewAndBackGivesOneEventEach) {
  RendererId id = world.CreateRenderer(box, red, At({0, 0, 0}));
  EXPECT_FALSE(world.IsVisible(id));  // nothing is visible before the first frame
  Frame();
  ASSERT_EQ(world.BecameVisible().size(), 1u);
  EXPECT_EQ(world.BecameVisible()[0], id);
  EXPECT_TRUE(world.BecameInvisible().empty());
  EXPECT_TRUE(world.IsVisible(id));
  Frame();
  EXPECT_TRUE(world.BecameVisible().empty());  // staying in view reports nothing

  world.SetMatrix(id, At({0, 0, -50}));  // behind the camera
  Frame();
  ASSERT_EQ(world.BecameInvisible().size(), 1u);
  EXPECT_EQ(world.BecameInvisible()[0], id);
  EXPECT_TRUE(world.BecameVisible().empty());
  EXPECT_FALSE(world.IsVisible(id));
  Frame();
  Frame();
  EXPECT_TRUE(world.BecameInvisible().empty());

  world.SetMatrix(id, At({1, 0, 2}));
  Frame();
  ASSERT_EQ(world.BecameVisible().size(), 1u);
  EXPECT_TRUE(world.BecameInvisible().empty());
}

TEST_F(RenderWorldTest, EdgesOfTheViewFollowBoundsNotCentres) {
  // Half a unit past the left edge at depth 10, but a 2-unit box still pokes in.
  float halfWidth = std::tan(30.0f * Mathf::Deg2Rad) * (540.0f / 960.0f) * 10.0f;
  world.camera.position = {0, 0, -10};
  world.camera.rotation = Quaternion::identity();
  RendererId inside =
      world.CreateRenderer(box, red, Matrix4x4::TRS({-halfWidth - 0.5f, 0, 0}, Quaternion::identity(), {2, 2, 2}));
  RendererId outside = world.CreateRenderer(box, red, At({-halfWidth - 1.5f, 0, 0}));
  RendererId beyondFar = world.CreateRenderer(box, red, At({0, 0, 195}));
  Frame();
  EXPECT_TRUE(world.IsVisible(inside));
  EXPECT_FALSE(world.IsVisible(outside));
  EXPECT_FALSE(world.IsVisible(beyondFar));
  // Portrait versus landscape target: the same box enters when the view widens.
  target = {0, 0, 960, 540};
  Frame();
  EXPECT_TRUE(world.IsVisible(outside));
}

TEST_F(RenderWorldTest, DisablingOrCullingTheLayerCountsAsLeaving) {
  RendererId a = world.CreateRenderer(box, red, At({0, 0, 0}));
  RendererId b = world.CreateRenderer(box, red, At({1, 0, 0}));
  RendererId c = world.CreateRenderer(box, red, At({-1, 0, 0}));
  Frame();
  EXPECT_EQ(world.BecameVisible().size(), 3u);
  world.SetEnabled(a, false);
  world.SetLayer(b, 5);
  world.camera.cullingMask = ~(1u << 5);
  world.DestroyRenderer(c);  // gone: no event
  Frame();
  ASSERT_EQ(world.BecameInvisible().size(), 2u);
  EXPECT_EQ(world.BecameInvisible()[0], a);
  EXPECT_EQ(world.BecameInvisible()[1], b);
  EXPECT_EQ(device.Stats().drawCalls, 0);
  LogCapture log;
  world.SetLayer(b, 40);
  EXPECT_EQ(log.Count(LogLevel::Error, "outside 0..31"), 1);
  EXPECT_EQ(world.GetLayer(b), 5);
}

TEST_F(RenderWorldTest, HandlesGoStaleWhenTheSlotIsReused) {
  RendererId first = world.CreateRenderer(box, red, At({0, 0, 0}));
  world.DestroyRenderer(first);
  RendererId second = world.CreateRenderer(box, red, At({0, 0, 0}));
  EXPECT_EQ(second.index, first.index);  // same slot...
  EXPECT_FALSE(world.IsAlive(first));    // ...but the old handle is dead
  EXPECT_TRUE(world.IsAlive(second));
  world.SetEnabled(first, false);  // no effect on the new tenant
  world.SetUserData(first, 7);
  EXPECT_TRUE(world.IsEnabled(second));
  EXPECT_EQ(world.GetUserData(second), 0u);
  world.DestroyRenderer(first);
  EXPECT_TRUE(world.IsAlive(second));
  EXPECT_EQ(world.RendererCount(), 1u);
  EXPECT_FALSE(world.IsAlive(RendererId{}));
}

TEST_F(RenderWorldTest, WorldBoundsAreMeshBoundsThroughTheMatrix) {
  MeshPtr slab = MeshFactory::Box({2, 1, 4});
  RendererId id = world.CreateRenderer(slab, red, Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 2, 1}));
  Bounds b = world.GetWorldBounds(id);
  EXPECT_NEAR(b.center.x, 10, 1e-4f);
  EXPECT_NEAR(b.extents.x, 2, 1e-4f);
  EXPECT_NEAR(b.extents.y, 1, 1e-4f);
  EXPECT_NEAR(b.extents.z, 1, 1e-4f);
  // Editing the mesh moves the bounds with it.
  for (Vector3& p : slab->positions) p = p * 2.0f;
  slab->MarkChanged();
  EXPECT_NEAR(world.GetWorldBounds(id).extents.x, 4, 1e-4f);
}

TEST_F(RenderWorldTest, ThreeHundredSharedBoxesAreOneDrawCall) {
  MeshPtr ground = MeshFactory::Plane(40, 40);
  MaterialPtr grey = Material::Create(ShaderKind::Lit, Color::grey());
  world.CreateRenderer(ground, grey, At({0, -0.5f, 5}));
  std::vector<RendererId> bricks;
  for (int i = 0; i < 300; ++i) {
    RendererId id =
        world.CreateRenderer(box, red, At({float(i % 20) * 0.3f - 3, float(i / 20) * 0.3f, 5.0f + (i % 7)}));
    // Each brick its own colour: property blocks must not split the batch.
    MaterialPropertyBlock block;
    block.SetColor(Shader::BaseColorId, Color(i / 300.0f, 0.5f, 0.25f));
    world.SetPropertyBlock(id, block);
    bricks.push_back(id);
  }
  Frame();
  const RenderFrame& f = world.LastFrame();
  ASSERT_EQ(f.opaque.size(), 2u);
  EXPECT_EQ(device.Stats().drawCalls, 2);
  EXPECT_EQ(device.Stats().instances, 301);
  const DrawBatch* brickBatch = f.opaque[0].material == red.get() ? &f.opaque[0] : &f.opaque[1];
  EXPECT_EQ(brickBatch->instanceCount, 300u);
  // Instance colours come from the blocks; the shared material keeps its red.
  int blockColours = 0;
  for (uint32_t i = 0; i < brickBatch->instanceCount; ++i)
    if (f.instances[brickBatch->firstInstance + i].color.g == 0.5f) ++blockColours;
  EXPECT_EQ(blockColours, 300);
  EXPECT_EQ(red->color(), Color::red());

  // A second material that differs only in colour keeps the one draw, each brick
  // drawn in its own material's colour.
  MaterialPtr blue = Material::Create(ShaderKind::Lit, Color::blue());
  for (int i = 0; i < 300; i += 2) {
    world.SetMaterial(bricks[i], 0, blue);
    world.SetPropertyBlock(bricks[i], MaterialPropertyBlock{});
  }
  Frame();
  EXPECT_EQ(device.Stats().drawCalls, 2);
  int blueInstances = 0;
  for (const InstanceData& inst : world.LastFrame().instances) blueInstances += inst.color == Color::blue();
  EXPECT_EQ(blueInstances, 150);

  // One that draws differently (unlit) splits the bricks into two draws, not 150.
  MaterialPtr flat = Material::Create(ShaderKind::Unlit, Color::blue());
  for (int i = 0; i < 300; i += 2) world.SetMaterial(bricks[i], 0, flat);
  Frame();
  EXPECT_EQ(device.Stats().drawCalls, 3);
}

TEST_F(RenderWorldTest, RendererWithoutBlockDrawsTheMaterialColour) {
  RendererId a = world.CreateRenderer(box, red, At({0, 0, 0}));
  RendererId b = world.CreateRenderer(box, red, At({1, 0, 0}));
  MaterialPropertyBlock block;
  block.SetColor("_BaseColor", Color::green());
  world.SetPropertyBlock(b, block);
  Frame();
  const RenderFrame& f = world.LastFrame();
  ASSERT_EQ(f.opaque.size(), 1u);
  ASSERT_EQ(f.opaque[0].instanceCount, 2u);
  const InstanceData* inst = &f.instances[f.opaque[0].firstInstance];
  EXPECT_EQ(inst[0].color, Color::red());  // slot order within a batch
  EXPECT_EQ(inst[1].color, Color::green());
  EXPECT_EQ(world.GetPropertyBlock(b).GetColor("_BaseColor"), Color::green());
  EXPECT_TRUE(world.GetPropertyBlock(a).IsEmpty());
}

TEST_F(RenderWorldTest, TransparentDrawsBackToFrontAfterOpaque) {
  MaterialPtr glass = Material::Create(ShaderKind::Transparent, Color(1, 1, 1, 0.5f));
  world.CreateRenderer(box, glass, At({0, 0, 0}));
  world.CreateRenderer(box, glass, At({0, 0, 20}));
  world.CreateRenderer(box, glass, At({0, 0, 10}));
  world.CreateRenderer(box, red, At({2, 0, 5}));
  Frame();
  const RenderFrame& f = world.LastFrame();
  ASSERT_EQ(f.opaque.size(), 1u);
  float lastZ = 1e9f;
  int count = 0;
  for (const DrawBatch& b : f.transparent)
    for (uint32_t i = 0; i < b.instanceCount; ++i) {
      float z = f.instances[b.firstInstance + i].model[14];
      EXPECT_LT(z, lastZ);
      lastZ = z;
      ++count;
    }
  EXPECT_EQ(count, 3);
}

TEST_F(RenderWorldTest, MaterialSlotsFollowSubMeshes) {
  MeshPtr body = MeshFactory::Capsule();
  MeshPtr eye = MeshFactory::Sphere(0.1f, 8, 4);
  CombineInstance parts[] = {{body.get(), {}, 0}, {eye.get(), At({0, 0.6f, 0.45f}), 1}};
  MeshPtr character = MeshFactory::Combine(parts);
  MaterialPtr skin = Material::Create(ShaderKind::Lit, Color::yellow());
  MaterialPtr black = Material::Create(ShaderKind::Unlit, Color::black());
  MaterialPtr both[] = {skin, black};
  RendererId id = world.CreateRenderer(character, both, At({0, 0, 0}));
  Frame();
  EXPECT_EQ(device.Stats().drawCalls, 2);
  world.SetMaterials(id, std::span<const MaterialPtr>(both, 1));  // the eye slot has no material now
  Frame();
  EXPECT_EQ(device.Stats().drawCalls, 1);
  EXPECT_EQ(world.GetMaterial(id, 0), skin);
  EXPECT_EQ(world.GetMaterial(id, 1), nullptr);
}

TEST_F(RenderWorldTest, ShadowCastersAreCulledToTheShadowBox) {
  MaterialPtr glass = Material::Create(ShaderKind::Transparent, Color(1, 1, 1, 0.5f));
  world.CreateRenderer(box, red, At({0, 0, 0}));
  RendererId offscreenAbove = world.CreateRenderer(box, red, At({0, 14, 0}));  // out of view, shadow falls in
  world.CreateRenderer(box, red, At({500, 0, 0}));                             // far off
  world.CreateRenderer(box, glass, At({1, 0, 0}));                             // transparent: no shadow
  RendererId noCast = world.CreateRenderer(box, red, At({-1, 0, 0}));
  world.SetCastShadows(noCast, false);
  world.light.direction = Vector3::down();
  Frame();
  EXPECT_FALSE(world.IsVisible(offscreenAbove));
  const RenderFrame& f = world.LastFrame();
  ASSERT_TRUE(f.shadows);
  ASSERT_EQ(f.shadowCasters.size(), 1u);
  EXPECT_EQ(f.shadowCasters[0].instanceCount, 2u);
  EXPECT_EQ(device.Stats().shadowDrawCalls, 1);
  // The light's matrix puts the origin inside the map.
  float clip[4];
  RenderMath::Transform4(f.lightViewProjection, Vector3::zero(), clip);
  for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(clip[i] / clip[3]), 1.0f);

  world.shadows.enabled = false;
  Frame();
  EXPECT_FALSE(world.LastFrame().shadows);
  EXPECT_EQ(device.Stats().shadowDrawCalls, 0);
}

// A mesh's distant form is drawn where it strays from the full mesh by under a pixel
// (camera) or a shadow texel (light), and never once the full mesh has changed.
TEST_F(RenderWorldTest, DistantFormsDrawOnlyWhereTheyCannotBeToldApart) {
  MeshPtr fine = MeshFactory::Sphere(0.5f, 24, 12);
  MeshPtr coarse = MeshFactory::Sphere(0.5f, 12, 6);
  // 960 pixels over a 60-degree view: 831 per unit at depth 1, so 0.02 is a pixel at 16.6.
  fine->SetDistantForm(coarse, 0.02f);
  RendererId id = world.CreateRenderer(fine, red, At({0, 0, 0}));
  auto sphereIn = [&](std::span<const DrawBatch> batches) -> const Mesh* {
    for (const DrawBatch& b : batches)
      if (b.mesh == fine.get() || b.mesh == coarse.get()) return b.mesh;
    return nullptr;
  };
  auto drawn = [&] {
    Frame();
    return sphereIn(world.LastFrame().opaque);
  };
  struct Case {
    float z;
    const Mesh* expected;
  };
  for (Case c : {Case{0, fine.get()}, Case{60, coarse.get()}, Case{5, fine.get()}, Case{20, coarse.get()}}) {
    world.SetMatrix(id, At({0, 0, c.z}));
    EXPECT_EQ(drawn(), c.expected) << "at z " << c.z;
  }
  // Twice the size, twice the error: over a pixel where the unit sphere was under one.
  world.SetMatrix(id, Matrix4x4::TRS({0, 0, 20}, Quaternion::identity(), Vector3::one() * 2));
  EXPECT_EQ(drawn(), fine.get());

  // The light: a lone sphere gets a shadow map of a unit, 0.001 a texel; over a wide
  // ground a texel is far coarser than the form's error.
  world.SetMatrix(id, At({0, 0, 5}));
  world.light.direction = Vector3::down();
  Frame();
  EXPECT_EQ(sphereIn(world.LastFrame().shadowCasters), fine.get());
  world.CreateRenderer(MeshFactory::Plane(400, 400), red, At({0, -1, 5}));
  Frame();
  EXPECT_EQ(sphereIn(world.LastFrame().shadowCasters), coarse.get());

  // An edited mesh no longer matches its old distant form.
  fine->positions[0] = fine->positions[0] * 1.5f;
  fine->MarkChanged();
  EXPECT_EQ(drawn(), fine.get());
  EXPECT_EQ(fine->DistantForm(), nullptr);

  // Materials follow sub-meshes, so a form with other sub-meshes is refused.
  MeshPtr twoParts = MeshFactory::Box();
  twoParts->subMeshes = {{0, 18}, {18, 18}};
  twoParts->MarkChanged();
  twoParts->SetDistantForm(MeshFactory::Box(), 0.0f);
  EXPECT_EQ(twoParts->DistantForm(), nullptr);
}

TEST_F(RenderWorldTest, ViewportPointsRoundTrip) {
  Frame();
  Vector3 p{1.5f, 0.5f, 4};
  Vector3 v = world.WorldToViewportPoint(p);
  EXPECT_GT(v.z, 0);
  Vector3 dir = world.ViewportPointToRayDirection({v.x, v.y});
  Vector3 toP = (p - world.camera.position).normalized();
  EXPECT_NEAR(Vector3::Dot(dir, toP), 1.0f, 1e-4f);
  Vector3 centre = world.WorldToViewportPoint(world.camera.position + world.camera.rotation * Vector3::forward() * 5);
  EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
}

TEST_F(RenderWorldTest, RenderScaleIsClampedAndPassedOn) {
  world.SetRenderScale(0.5f);
  Frame();
  EXPECT_EQ(world.LastFrame().renderScale, 0.5f);
  world.SetRenderScale(0.01f);
  EXPECT_EQ(world.RenderScale(), 0.25f);
  LogCapture log;
  world.SetRenderScale(-1);
  EXPECT_EQ(log.Count(LogLevel::Error, "render scale"), 1);
  EXPECT_EQ(world.RenderScale(), 0.25f);
}

}  // namespace
