// Render components in headless scenes: the null device, real scene files.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/RegistryFields.h"
#include "engine/render/Shader.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Light.h"
#include "engine/render/components/MaterialAssets.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/components/TrailRenderer.h"
#include "engine/render/null/NullRenderDevice.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// Counts the callbacks rather than keeping a flag, so a test can tell one notification from a
// repeated one. The scene places it on the same object as the Crate's MeshRenderer, whose
// visibility it hears about.
class VisibilityWatcher : public Behaviour {
 public:
  int shown = 0, hidden = 0;
  void OnBecameVisible() override { ++shown; }
  void OnBecameInvisible() override { ++hidden; }
};

constexpr float kDt = 1.0f / 60.0f;

// Camera 10 units behind the origin, 6 up, looking down 30 degrees.
const char* kScene = R"({"name":"Stage","objects":[
  {"name":"Main Camera","tag":"MainCamera","position":[0,6,-10],"rotation":[30,0,0],
   "components":[{"type":"Render.Camera","fieldOfView":60,"backgroundColor":"#203040"}]},
  {"name":"Sun","rotation":[50,-30,0],"components":[{"type":"Render.Light","intensity":1.2,"color":[1,0.9,0.8]}]},
  {"name":"Settings","components":[{"type":"Render.RenderSettings","ambientLight":[0.3,0.3,0.4]}]},
  {"name":"Crate","components":[
     {"type":"Render.MeshRenderer","mesh":{"primitive":"box","size":[1,1,1]},"materials":["Materials/Shared"]},
     {"type":"Test.VisibilityWatcher"}]},
  {"name":"Twin","position":[2,0,0],"components":[
     {"type":"Render.MeshRenderer","mesh":"box","material":"Materials/Shared.json"}]},
  {"name":"Inline","position":[-2,0,0],"components":[
     {"type":"Render.MeshRenderer","mesh":{"primitive":"sphere","radius":0.5},
      "materials":[{"kind":"unlit","color":"#ff8000"}]}]}
]})";

// Gives each test the registered component types, an empty material cache and a Shared material on
// disk. Tests then call Load, which also runs one frame, so visibility and the draw lists are
// already filled in when it returns.
class RenderComponentsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterRenderTypes();
    // Must come before Load, because kScene names this type as a string and the loader has to find
    // it.
    Registry::Register<VisibilityWatcher>("Test.VisibilityWatcher");
    // Some tests recolour the cached Shared material in place. Clearing the cache makes the next
    // test read the file again instead of inheriting that colour.
    MaterialAssets::ClearCache();
    WriteAsset("Resources/Materials/Shared.json", R"({"kind":"lit","color":[0.2,0.4,0.6,1]})");
  }
  // Writes the text as the Stage scene, loads it and steps one frame before checking the active
  // scene. Some texts carry no name of their own, and the check still expects the one from the
  // build list. A failed ASSERT here leaves this helper but not the calling test.
  void Load(const std::string& text) {
    WriteAsset("scenes/Stage.json", text);
    SceneManager::SetBuildList({{"Stage", "scenes/Stage.json"}});
    SceneManager::LoadScene("Stage");
    rt().Frame(kDt);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Stage");
  }
  // Gives null both when the object is missing and when it has no MeshRenderer. Callers that use
  // the result unchecked rely on the scene text they just loaded.
  static MeshRenderer* RendererOf(const char* name) {
    GameObject* go = Runtime::Find(name);
    return go ? go->GetComponent<MeshRenderer>() : nullptr;
  }
  // The colour an instance at `position` was drawn with in the last frame.
  static Color DrawnColorAt(Vector3 position) {
    // Elements 12 to 14 of the model matrix hold the translation. The first instance within 1e-4
    // of the position wins, so objects whose colours are compared must stand at different places.
    for (const InstanceData& i : RenderSystem::Get().world().LastFrame().instances)
      if ((Vector3{i.model[12], i.model[13], i.model[14]} - position).magnitude() < 1e-4f) return i.color;
    // ADD_FAILURE records the failure without ending the function, so a colour must still be
    // returned for the caller's own comparison.
    ADD_FAILURE() << "nothing drawn at " << position.x << "," << position.y << "," << position.z;
    return Color::clear();
  }
  static int DrawnInstances() { return RenderSystem::Get().device().Stats().instances; }
};

// Compares component by component, so eps bounds each axis and not the distance between the
// points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Equal shapes share one mesh (which lets them batch), also when they differ only past
// the printed precision of their sizes; other shapes get their own.
TEST(PrimitiveMeshes, ShapesThatReadAlikeShareOneMesh) {
  MeshRenderer::PrimitiveSpec brick{"box", {0.7f, 0.3f, 0.4f}};
  MeshRenderer::PrimitiveSpec nearly = brick;
  // The next float above 0.7 differs from it by less than a printed size shows. A lookup on exact
  // bits would build a second mesh here and split the batch.
  nearly.size.x = std::nextafter(0.7f, 1.0f);
  MeshRenderer::PrimitiveSpec longer = brick;
  longer.size.x = 0.8f;
  MeshRenderer::PrimitiveSpec round = brick;
  round.primitive = "roundedBox";
  MeshPtr first = MeshRenderer::Primitive(brick);
  ASSERT_TRUE(first);
  EXPECT_EQ(MeshRenderer::Primitive(brick), first);
  EXPECT_EQ(MeshRenderer::Primitive(nearly), first);
  EXPECT_EQ(MeshRenderer::Primitive(nearly), first);  // asked again, now by its own exact values
  EXPECT_NE(MeshRenderer::Primitive(longer), first);
  EXPECT_NE(MeshRenderer::Primitive(round), first);
  // Compares two requests with each other, so the rounded box has to be shared as well, not just
  // different from the plain one.
  EXPECT_EQ(MeshRenderer::Primitive(round), MeshRenderer::Primitive(round));
}

// Round primitives carry a half-segment form whose stated error bounds how far its
// surface strays from the true shape (which the full form lies closer to).
TEST(PrimitiveMeshes, DistantFormsStayWithinTheirStatedError) {
  struct Case {
    MeshRenderer::PrimitiveSpec shape;
    float radius;  // distance of the true surface from the axis (or centre)
  };
  // Radius and height follow the size in these initialisers. The capsule has radius 0.09 and
  // height 0.6, and the cylinder radius 0.3 and height 0.12; the sphere gives no height because
  // its core is a point.
  const Case cases[] = {{{"sphere", Vector3::one(), 0.26f}, 0.26f},
                        {{"capsule", Vector3::one(), 0.09f, 0.6f}, 0.09f},
                        {{"cylinder", Vector3::one(), 0.3f, 0.12f, 10, 10, 24}, 0.3f}};
  for (const Case& c : cases) {
    MeshPtr full = MeshRenderer::Primitive(c.shape);
    ASSERT_TRUE(full);
    const Mesh* coarse = full->DistantForm();
    ASSERT_NE(coarse, nullptr) << c.shape.primitive;
    // Asks for roughly half the triangles, with some slack for small meshes: a full form of 400
    // allows a coarse form of at most 219.
    EXPECT_LT(coarse->TriangleCount() * 2, full->TriangleCount() + 40) << c.shape.primitive;
    // Half the length of the core segment on the Y axis. The capsule's height includes its round
    // ends, so the radius comes off: 0.3 - 0.09 = 0.21. The cylinder keeps its full half height,
    // 0.06, and the sphere collapses to its centre.
    float half = c.shape.primitive == "sphere" ? 0 : c.shape.height * 0.5f - (c.shape.primitive == "capsule" ? c.radius : 0);
    float worst = 0;
    for (size_t t = 0; t + 2 < coarse->indices.size(); t += 3) {
      // The corners of a flat triangle can touch a curved surface while its middle sinks below it.
      // Measuring at the centre shows the loss that the corners would hide.
      Vector3 mid = (coarse->positions[coarse->indices[t]] + coarse->positions[coarse->indices[t + 1]] +
                     coarse->positions[coarse->indices[t + 2]]) / 3.0f;
      // Distance from the shape's core (a point, a segment on the axis) less the radius;
      // a cylinder's caps are flat and lie on the true surface.
      Vector3 core{0, Mathf::Clamp(mid.y, -half, half), 0};
      // A cap triangle's centre lies well inside the radius although the cap is exact. One 0.2
      // from the axis of the 0.3 cylinder would otherwise count as straying by 0.1.
      bool onCap = c.shape.primitive == "cylinder" && std::fabs(std::fabs(mid.y) - half) < 1e-5f;
      float stray = onCap ? 0 : c.radius - (mid - core).magnitude();
      worst = std::max(worst, stray);
    }
    // Without this, a loop that measured no triangles would leave worst at 0 and still pass the
    // bound below.
    EXPECT_GT(worst, 0) << c.shape.primitive;
    EXPECT_LE(worst, full->DistantError()) << c.shape.primitive;
  }
  MeshPtr box = MeshRenderer::Primitive({"box"});
  EXPECT_EQ(box->DistantForm(), nullptr);  // nothing to gain on flat faces
}

TEST_F(RenderComponentsTest, WorldBoundsFollowTheTransformAndItsParents) {
  Load(kScene);
  MeshRenderer* r = RendererOf("Crate");
  ASSERT_TRUE(r && r->sharedMesh());
  Transform* t = r->transform();
  ExpectNear(r->bounds().center, {0, 0, 0});
  ExpectNear(r->bounds().extents, {0.5f, 0.5f, 0.5f});

  t->SetPosition({3, 1, 2});
  ExpectNear(r->bounds().center, {3, 1, 2});  // at once, not after the next render
  t->SetLocalScale({2, 1, 1});
  ExpectNear(r->bounds().extents, {1, 0.5f, 0.5f});
  t->SetLocalScale(Vector3::one());
  t->SetEulerAngles({0, 45, 0});
  // A unit box turned 45 degrees about Y reaches 0.5 * cos 45 + 0.5 * sin 45 = 0.707 along X and
  // Z, which is the square root of 0.5. Its height is unchanged.
  float half = std::sqrt(0.5f);
  ExpectNear(r->bounds().extents, {half, 0.5f, half});

  GameObject* parent = GameObject::Create("Parent");
  // The true argument keeps the world position, so the crate stays at (3, 1, 2) under the new
  // parent. Raising the parent by 10 then has to give y = 11, which shows that a parent's move
  // reaches the child's bounds.
  t->SetParent(parent->transform(), true);
  parent->transform()->SetPosition({0, 10, 0});
  ExpectNear(r->bounds().center, {3, 11, 2});
  // The drawn matrix follows too.
  rt().Frame(kDt);
  // Reads the render world's own copy of the bounds. Unlike bounds() on the component, it is
  // checked after a frame has passed the new transform on.
  ExpectNear(RenderSystem::Get().world().GetWorldBounds(r->rendererId()).center, {3, 11, 2});
}

TEST_F(RenderComponentsTest, LeavingAndReenteringTheViewNotifiesTheObjectsBehavioursOnce) {
  Load(kScene);
  auto* watcher = Runtime::Find("Crate")->GetComponent<VisibilityWatcher>();
  MeshRenderer* r = RendererOf("Crate");
  // The frame that Load runs has already brought the crate into view, so the counts start from one
  // shown and none hidden.
  EXPECT_EQ(watcher->shown, 1);
  EXPECT_EQ(watcher->hidden, 0);
  EXPECT_TRUE(r->isVisible());

  r->transform()->SetPosition({0, 0, -40});  // behind the camera
  // Several frames are run so that a callback repeated on each frame out of view would push the
  // count past one.
  rt().RunFrames(3);
  EXPECT_EQ(watcher->hidden, 1);
  EXPECT_FALSE(r->isVisible());

  r->transform()->SetPosition({0, 0, 5});
  rt().RunFrames(3);
  EXPECT_EQ(watcher->shown, 2);
  EXPECT_EQ(watcher->hidden, 1);

  // A disabled renderer is not drawn and counts as leaving the view.
  int drawn = DrawnInstances();
  // Disabling hides the crate while it still stands in view, so this checks a second cause of
  // leaving. The instance count must drop by exactly one, with the twin and the sphere still
  // drawn.
  r->SetEnabled(false);
  rt().Frame(kDt);
  EXPECT_EQ(watcher->hidden, 2);
  EXPECT_EQ(DrawnInstances(), drawn - 1);
  r->SetEnabled(true);
  rt().Frame(kDt);
  EXPECT_EQ(watcher->shown, 3);
  EXPECT_EQ(DrawnInstances(), drawn);
}

// Headless runs skip the draw work, but a behaviour listening for visibility (or a
// question to isVisible) still gets the answers a windowed run would give.
TEST_F(RenderComponentsTest, SkippingUnobservedWorkKeepsVisibilityEventsAndAnswers) {
  // Switches the skipping off again on the way out, even when a failed ASSERT ends the test early.
  // The setting belongs to the shared render system, and later tests count on frames being drawn.
  struct SkipOff {
    ~SkipOff() { RenderSystem::Get().SetSkipUnobservedWork(false); }
  } restore;
  RenderSystem::Get().SetSkipUnobservedWork(true);
  auto& device = static_cast<NullRenderDevice&>(RenderSystem::Get().device());
  // Taken before Load because the frame inside Load must not reach the device either. Comparing
  // with a starting value also works if the device has drawn frames before.
  int drawnBefore = device.FramesRendered();
  Load(kScene);
  auto* watcher = Runtime::Find("Crate")->GetComponent<VisibilityWatcher>();
  EXPECT_EQ(watcher->shown, 1) << "became visible on the first headless frame";
  RendererOf("Crate")->transform()->SetPosition({0, 0, -40});
  rt().RunFrames(2);
  EXPECT_EQ(watcher->hidden, 1);
  EXPECT_EQ(device.FramesRendered(), drawnBefore) << "nothing was handed to the device";

  // With no listener left, frames skip culling; asking still answers for now.
  Runtime::DestroyImmediate(watcher);
  rt().RunFrames(2);
  MeshRenderer* twin = RendererOf("Twin");
  // No behaviour listens any more, so the preceding frames had no reason to cull. The answer has
  // to be worked out when asked, not read from a stale result.
  EXPECT_TRUE(twin->isVisible());
  twin->transform()->SetPosition({0, 0, -40});
  rt().Frame(kDt);
  EXPECT_FALSE(twin->isVisible());
  EXPECT_EQ(device.FramesRendered(), drawnBefore);
}

TEST_F(RenderComponentsTest, CullingMaskAndMissingCameraHideRenderers) {
  Load(kScene);
  MeshRenderer* r = RendererOf("Crate");
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // Bit n of the mask stands for layer n, so this shows every layer except 8. Moving the crate to
  // layer 8 and back to 0 then changes its visibility at the next frame, while the twin is
  // unaffected.
  cam->cullingMask = ~(1u << 8);
  r->gameObject()->SetLayer(8);
  rt().Frame(kDt);
  EXPECT_FALSE(r->isVisible());
  EXPECT_TRUE(RendererOf("Twin")->isVisible());
  r->gameObject()->SetLayer(0);
  rt().Frame(kDt);
  EXPECT_TRUE(r->isVisible());

  // Camera::main() drops the camera at once, but renderers keep their last visibility until a
  // frame runs. That is why the frame comes between the two checks.
  cam->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  rt().Frame(kDt);
  EXPECT_FALSE(r->isVisible());
  EXPECT_EQ(DrawnInstances(), 0);
}

TEST_F(RenderComponentsTest, SharedMaterialChangesShowEverywhereWhileMaterialClonesForOneRenderer) {
  Load(kScene);
  MeshRenderer* crate = RendererOf("Crate");
  MeshRenderer* twin = RendererOf("Twin");
  ASSERT_TRUE(crate->sharedMaterial());
  // Same asset path (with or without extension), same material; same primitive, same mesh.
  EXPECT_EQ(crate->sharedMaterial(), twin->sharedMaterial());
  EXPECT_EQ(crate->sharedMesh(), twin->sharedMesh());
  EXPECT_EQ(crate->sharedMaterial(), MaterialAssets::Load("Materials/Shared"));

  // Edits the cached asset itself, so both renderers that hold it change colour without being
  // told.
  crate->sharedMaterial()->SetColor(Color::green());
  rt().Frame(kDt);
  EXPECT_EQ(DrawnColorAt({0, 0, 0}), Color::green());
  EXPECT_EQ(DrawnColorAt({2, 0, 0}), Color::green());

  // The first call to material() clones the shared material and puts the clone in the renderer's
  // slot. From then on sharedMaterial() returns the clone too, and edits to it reach neither the
  // twin nor the cached asset.
  MaterialPtr own = crate->material();
  EXPECT_NE(own, twin->sharedMaterial());
  EXPECT_EQ(crate->material(), own) << "a second access must not clone again";
  EXPECT_EQ(crate->sharedMaterial(), own);
  own->SetColor(Color::red());
  rt().Frame(kDt);
  EXPECT_EQ(DrawnColorAt({0, 0, 0}), Color::red());
  EXPECT_EQ(DrawnColorAt({2, 0, 0}), Color::green());
  EXPECT_EQ(MaterialAssets::Load("Materials/Shared")->color(), Color::green());

  // Putting a shared material back ends the copy; the next access clones afresh.
  crate->SetSharedMaterial(twin->sharedMaterial());
  rt().Frame(kDt);
  EXPECT_EQ(DrawnColorAt({0, 0, 0}), Color::green());
  EXPECT_NE(crate->material(), own);
}

TEST_F(RenderComponentsTest, PropertyBlockColoursOneRendererAndKeepsTheBatch) {
  Load(kScene);
  MeshRenderer* crate = RendererOf("Crate");
  MeshRenderer* twin = RendererOf("Twin");
  MaterialPropertyBlock block;
  block.SetColor("_BaseColor", Color(1, 0, 1, 0.74f));
  // The block's colour travels with the instance and leaves the material untouched. The two boxes
  // therefore still share mesh and material, which is what keeps them in one draw.
  crate->SetPropertyBlock(block);
  rt().Frame(kDt);
  EXPECT_EQ(DrawnColorAt({0, 0, 0}), Color(1, 0, 1, 0.74f));
  EXPECT_EQ(DrawnColorAt({2, 0, 0}), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(crate->sharedMaterial(), twin->sharedMaterial());
  // Two boxes with one material: still one instanced draw (plus the sphere's).
  EXPECT_EQ(RenderSystem::Get().world().LastFrame().opaque.size(), 2u);

  MaterialPropertyBlock read;
  crate->GetPropertyBlock(read);
  EXPECT_EQ(read, block);
  // The variable still holds the crate's colour from the call above, so finding it empty shows
  // that GetPropertyBlock clears what it is given when the renderer has no block.
  twin->GetPropertyBlock(read);
  EXPECT_TRUE(read.IsEmpty());
}

TEST_F(RenderComponentsTest, CameraLightAndSettingsReachTheWorld) {
  Load(kScene);
  const RenderWorld& w = RenderSystem::Get().world();
  ExpectNear(w.camera.position, {0, 6, -10});
  // The hex string #203040 is split into bytes and divided by 255, so red 0x20 becomes 32 / 255,
  // about 0.125.
  EXPECT_EQ(w.camera.clearColor, Color(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f));
  ExpectNear(w.light.direction, Runtime::Find("Sun")->transform()->forward());
  EXPECT_FLOAT_EQ(w.light.intensity, 1.2f);
  EXPECT_EQ(w.ambientColor, Color(0.3f, 0.3f, 0.4f));
  EXPECT_EQ(DrawnColorAt({-2, 0, 0}), Color(1, 128 / 255.0f, 0));

  Runtime::Find("Sun")->SetActive(false);
  rt().Frame(kDt);
  // With no active light the world falls back to zero intensity instead of keeping the last 1.2.
  EXPECT_FLOAT_EQ(w.light.intensity, 0.0f);
}

TEST_F(RenderComponentsTest, ScreenPointsUseTheHeadlessPortraitScreen) {
  Load(kScene);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->pixelWidth(), 1080);
  EXPECT_EQ(cam->pixelHeight(), 1920);
  Transform* t = cam->transform();
  Vector3 ahead = t->position() + t->forward() * 7.0f;
  Vector3 s = cam->WorldToScreenPoint(ahead);
  // A point straight ahead lands on the middle of the 1080 by 1920 screen. Its z is the depth
  // along the camera's forward axis in world units, here the 7 used above.
  ExpectNear(s, {540, 960, 7}, 1e-3f);

  Ray ray = cam->ScreenPointToRay({540, 960, 0});
  ExpectNear(ray.direction, t->forward());
  // Round trip through an off-centre pixel.
  Vector3 p{1.5f, 0.25f, 3};
  Vector3 sp = cam->WorldToScreenPoint(p);
  EXPECT_GT(sp.x, 540);
  // The depth in sp.z is what makes the way back unique, since a pixel alone stands for a whole
  // ray.
  ExpectNear(cam->ScreenToWorldPoint(sp), p, 1e-3f);
  Ray through = cam->ScreenPointToRay(sp);
  // Measures from the ray's own origin, so the check holds whether the ray starts at the camera or
  // further along the line of sight.
  Vector3 toP = (p - through.origin).normalized();
  ExpectNear(through.direction, toP, 1e-4f);
  // Things behind the camera come out with a negative depth.
  EXPECT_LT(cam->WorldToScreenPoint(t->position() - t->forward()).z, 0);
}

TEST_F(RenderComponentsTest, MainCameraIsTheFirstEnabledTaggedOne) {
  // Side comes first but has no tag, and A has the tag but starts disabled, so neither may be
  // picked over B.
  Load(R"({"objects":[
    {"name":"Side","position":[50,0,0],"components":[{"type":"Render.Camera"}]},
    {"name":"A","tag":"MainCamera","components":[{"type":"Render.Camera","enabled":false}]},
    {"name":"B","tag":"MainCamera","position":[0,2,-5],"components":[{"type":"Render.Camera"}]}]})");
  EXPECT_EQ(Camera::main()->gameObject()->name(), "B");
  ExpectNear(RenderSystem::Get().world().camera.position, {0, 2, -5});
  // The order of enabling decides, not the order in the scene file. A joins behind B and takes
  // over once B is switched off, with no frame needed in between.
  Runtime::Find("A")->GetComponent<Camera>()->SetEnabled(true);
  EXPECT_EQ(Camera::main()->gameObject()->name(), "B") << "B was enabled first";
  Runtime::Find("B")->SetActive(false);
  EXPECT_EQ(Camera::main()->gameObject()->name(), "A");
  Runtime::Find("A")->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // With no tagged camera the first enabled one still draws.
  rt().Frame(kDt);
  ExpectNear(RenderSystem::Get().world().camera.position, {50, 0, 0});
}

TEST_F(RenderComponentsTest, MaterialAssetsFailSoftOnBadContent) {
  UsePrivateAssets();
  WriteAsset("Resources/Materials/Bad.json", R"({"kind":"chrome"})");
  WriteAsset("Resources/Materials/Broken.json", "{ not json");
  EXPECT_EQ(MaterialAssets::Load("Materials/Missing"), nullptr);
  EXPECT_EQ(MaterialAssets::Load("Materials/Bad"), nullptr);
  EXPECT_EQ(MaterialAssets::Load("Materials/Broken"), nullptr);
  // A path that climbs out of the Resources folder is refused with null, like a missing file.
  EXPECT_EQ(MaterialAssets::Load("../scenes/Stage"), nullptr);
  // Four loads have failed by now, so at least four errors are expected.
  EXPECT_GE(log.Count(LogLevel::Error), 4);

  // A fixed file loads on the next try (bad ones are not cached).
  WriteAsset("Resources/Materials/Bad.json", R"({"kind":"transparent","color":"#ffffff80"})");
  MaterialPtr m = MaterialAssets::Load("Materials/Bad");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->IsTransparent());
  EXPECT_NEAR(m->color().a, 128 / 255.0f, 1e-6f);
  // The JSON has no name field; the material is named after its file, without folder or extension.
  EXPECT_EQ(m->name, "Bad");

  // In a scene: an unknown primitive or a bad material is logged, the object still loads.
  log.Clear();
  Load(R"({"objects":[{"name":"Odd","components":[
    {"type":"Render.MeshRenderer","mesh":"teapot","materials":["Materials/Missing",{"kind":"lit","color":"#00ff00"}]}]}]})");
  MeshRenderer* r = RendererOf("Odd");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sharedMesh(), nullptr);
  // A material that fails to load keeps its slot as null. Dropping it would move the green one
  // from index 1 to index 0 and pair it with the wrong part of a mesh.
  ASSERT_EQ(r->sharedMaterials().size(), 2u);
  EXPECT_EQ(r->sharedMaterials()[0], nullptr);
  EXPECT_EQ(r->sharedMaterials()[1]->color(), Color::green());
  EXPECT_TRUE(log.Contains("teapot"));
  // This path was already reported by the direct load above, so the check means something only
  // because the log was cleared before the scene was loaded.
  EXPECT_TRUE(log.Contains("Materials/Missing"));
}

TEST_F(RenderComponentsTest, ParticleSystemsPlayStopEmitAndFollowTheirObject) {
  Load(R"({"objects":[
    {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Render.Camera"}]},
    {"name":"Splash","position":[1,2,3],"components":[
       {"type":"Render.ParticleSystem","playOnAwake":false,"rateOverTime":60,"lifetime":[1,1],"speed":0,
        "size":0.3,"maxParticles":50,"startColor":[1,0,0,1],"bursts":[{"time":0,"count":4}]}],
     "children":[{"name":"Sparks","components":[
       {"type":"Render.ParticleSystem","playOnAwake":false,"rateOverTime":30,"speed":0}]}]}]})");
  GameObject* go = Runtime::Find("Splash");
  auto* ps = go->GetComponent<ParticleSystem>();
  auto* sparks = Runtime::Find("Splash/Sparks")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps && sparks);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(ps->settings.bursts.size(), 1u);
  // A plain number in the scene is accepted where the settings hold a range, and it fills the
  // lower end.
  EXPECT_FLOAT_EQ(ps->settings.size.min, 0.3f);

  ps->Play();  // with children
  EXPECT_TRUE(sparks->IsPlaying());
  rt().RunFrames(30);
  // Half a second at 60 steps a second would give about 30 particles from the rate and 4 from the
  // burst. That stays under the cap of 50, and a lifetime of 1 s means none has died yet. The
  // lower bound leaves room for timing.
  EXPECT_GT(ps->particleCount(), 20);
  EXPECT_GT(sparks->particleCount(), 5);
  EXPECT_GT(RenderSystem::Get().world().LastFrame().dynamicDraws.size(), 0u);

  // With both flags set, the stop reaches the child system and removes live particles at once; no
  // frame runs before the counts are read.
  ps->Stop(true, true);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(sparks->particleCount(), 0);

  // Emit works while stopped, from where the object is now.
  go->transform()->SetPosition({-4, 0, 0});
  // No frame has run since the object moved, so Emit has to read the transform itself. A position
  // remembered from the last frame would put the particles at (1, 2, 3).
  ps->Emit(5);
  ASSERT_EQ(ps->particleCount(), 5);
  for (const Particle& p : ps->particles()) ExpectNear(p.position, {-4, 0, 0});
  go->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderComponentsTest, TrailsLayPointsWhileEmittingAndDropThemWhenDisabled) {
  Load(R"({"objects":[
    {"name":"Main Camera","tag":"MainCamera","position":[0,3,-10],"components":[{"type":"Render.Camera"}]},
    {"name":"Runner","components":[{"type":"Render.TrailRenderer","time":5,"minVertexDistance":0.1,
       "startWidth":0.4,"startColor":"#ffffff","material":{"kind":"unlit","color":"#ffcc00"}}]}]})");
  GameObject* go = Runtime::Find("Runner");
  auto* trail = go->GetComponent<TrailRenderer>();
  ASSERT_TRUE(trail);
  EXPECT_FLOAT_EQ(trail->settings.startWidth, 0.4f);
  ASSERT_TRUE(trail->settings.material);
  for (int i = 1; i <= 10; ++i) {
    go->transform()->SetPosition({0, 0, 0.5f * float(i)});
    rt().Frame(kDt);
  }
  int laid = trail->positionCount();
  // Steps of 0.5 are far above the 0.1 threshold, so ten moves lay ten points. The bound is open
  // upwards because the frame inside Load may have laid one at the start.
  EXPECT_GE(laid, 10);
  EXPECT_GT(RenderSystem::Get().world().LastFrame().dynamicVertices.size(), 0u);

  trail->SetEmitting(false);
  for (int i = 11; i <= 15; ++i) {
    go->transform()->SetPosition({0, 0, 0.5f * float(i)});
    rt().Frame(kDt);
  }
  // The object kept moving, so an emitting trail would have grown. The 5 s lifetime keeps old
  // points from expiring meanwhile, which is why the count must match exactly.
  EXPECT_EQ(trail->positionCount(), laid);

  trail->SetEnabled(false);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->SetEnabled(true);
  // Starting empty keeps the ribbon from bridging the place where the trail was disabled and the
  // place where it resumes.
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderComponentsTest, UnloadingTheSceneLeavesAnEmptyWorld) {
  Load(kScene);
  RenderWorld& w = RenderSystem::Get().world();
  EXPECT_EQ(w.RendererCount(), 3u);
  // Renderers made from code on an object that never became active still clean up.
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  // The object is inactive before the component is added, so the component has not been through an
  // enable. It still takes a place in the render world, as the count of 4 shows, and so cleanup
  // cannot depend on a disable call alone.
  auto* r = hidden->AddComponent<MeshRenderer>();
  r->SetSharedMesh(MeshRenderer::Primitive({"capsule"}));
  EXPECT_EQ(w.RendererCount(), 4u);
  rt().Frame(kDt);
  EXPECT_FALSE(r->isVisible()) << "inactive objects are not drawn";
  // The reference w is read after this reset, so the render world has to outlive the scene objects
  // it drew.
  Runtime::Reset();
  EXPECT_EQ(w.RendererCount(), 0u);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_TRUE(RenderSystem::Get().cameras().empty());
}

}  // namespace

// The shipped level scenes: a main camera looking down at the race.
class StageSceneTest : public TestSupport::EngineTest {
 protected:
  // Registers the render types but writes no assets, because these tests read the shipped scenes
  // and materials.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterRenderTypes();
    MaterialAssets::ClearCache();
  }
};

TEST_F(StageSceneTest, EveryLevelSceneLooksDownAtTheRaceFromBehind) {
  const char* scenes[] = {"Level1", "Level2", "Level3"};
  std::vector<BuildEntry> build;
  for (const char* scene : scenes) build.push_back({scene, std::string("scenes/") + scene + ".json"});
  // Set once with all three entries, since LoadScene finds a scene by its name in this list.
  SceneManager::SetBuildList(build);
  for (const char* scene : scenes) {
    SCOPED_TRACE(scene);
    SceneManager::LoadScene(scene);
    rt().Frame(kDt);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), scene);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // Looking down at the race from behind: the rig it hangs on follows the player.
    EXPECT_NEAR(cam->transform()->eulerAngles().x, 50.0f, 10.0f);
    // A local position is relative to the parent, so this holds wherever the rig stands in the
    // level.
    EXPECT_LT(cam->transform()->localPosition().z, 0.0f) << "behind what it follows";
    // The stages are the arena's; the scene itself lays no ground of its own.
    EXPECT_EQ(Runtime::Find("TestStage"), nullptr);
  }
  // Checked after the loop, so it covers errors logged while loading or stepping any of the three
  // scenes.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
