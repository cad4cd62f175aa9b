// Draws into a real window (Xvfb + Mesa under CTest) and checks the pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlRenderDevice.h"

using namespace Engine;

namespace {

struct Rgb {
  int r, g, b;
};

class GlRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    window = Window::Open({}).release();
    if (!window) return;
    device = GlRenderDevice::Create().release();
    if (device) device->SetErrorChecks(true);
  }
  static void TearDownTestSuite() {
    delete device;
    delete window;
    device = nullptr;
    window = nullptr;
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    if (!window) GTEST_SKIP() << "no window could be opened on this display";
    ASSERT_TRUE(device) << "GL 3.3 device failed on an open window";
    errorsBefore = device->ErrorCount();
    world.camera.position = {0, 4, -7};
    world.camera.rotation = Quaternion::LookRotation(Vector3{0, 0.5f, 0} - world.camera.position);
    world.camera.clearColor = Color(0.2f, 0.3f, 0.5f);
    world.light.direction = Vector3{1, -1.2f, 0.3f};
    world.CreateRenderer(MeshFactory::Plane(30, 30), grey);
  }
  void TearDown() override {
    if (device) {
      EXPECT_EQ(device->ErrorCount(), errorsBefore) << "GL errors during the test";
    }
  }

  // One frame as the game draws it; the picture is saved before the swap, while
  // the back buffer still holds it.
  void Draw(const char* shot = nullptr) { DrawWith(world, *device, pixels, shot); }
  // The same for another world or device, read into `out`.
  void DrawWith(RenderWorld& w, RenderDevice& d, std::vector<uint8_t>& out, const char* shot = nullptr) {
    window->PumpEvents();
    w.Update(1.0f / 60.0f);
    w.Render(d, window->Viewport());
    ASSERT_TRUE(window->ReadPixels(out, width, height));
    if (shot) {
      ASSERT_TRUE(window->SavePng(ShotPath(shot)));
    }
    window->SwapBuffers();
  }
  // x, y from the bottom-left, as GL reads them.
  Rgb At(int x, int y) const {
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  Rgb AtWorld(Vector3 p) const {
    Vector3 v = world.WorldToViewportPoint(p);
    RenderTarget t = window->Viewport();
    return At(t.x + int(v.x * t.width), t.y + int(v.y * t.height));
  }
  int CountNear(int cx, int cy, int radius, bool (*pred)(Rgb)) const {
    int n = 0;
    for (int y = std::max(0, cy - radius); y < std::min(height, cy + radius); ++y)
      for (int x = std::max(0, cx - radius); x < std::min(width, cx + radius); ++x) n += pred(At(x, y));
    return n;
  }
  std::string ShotPath(const char* name) const {
    const char* dir = std::getenv("ZELVAN_SCREENSHOT_DIR");
    return (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / name).string();
  }

  static Window* window;
  static GlRenderDevice* device;
  RenderWorld world;
  MaterialPtr grey = Material::Create(ShaderKind::Lit, Color(0.6f, 0.6f, 0.6f), "ground");
  MaterialPtr red = Material::Create(ShaderKind::Lit, Color(0.9f, 0.1f, 0.1f), "box");
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  int errorsBefore = 0;
};
Window* GlRenderTest::window = nullptr;
GlRenderDevice* GlRenderTest::device = nullptr;

bool IsRed(Rgb c) { return c.r > 90 && c.g < c.r / 3 && c.b < c.r / 3; }

TEST_F(GlRenderTest, LitBoxOnGroundShowsItsColourAtTheCentreWithAShadow) {
  world.CreateRenderer(MeshFactory::Box(), red, Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), Vector3::one()));
  Draw("render_box.png");
  EXPECT_EQ(width, 540);
  EXPECT_EQ(height, 960);

  // Not blank: sky, ground and box give clearly different colours.
  Rgb sky = At(width / 2, height - 5), ground = At(width / 2, 5);
  EXPECT_NEAR(sky.b, 127, 3);
  EXPECT_NEAR(ground.r, ground.g, 3);  // grey
  EXPECT_GT(std::abs(sky.b - ground.b) + std::abs(sky.r - ground.r), 30);

  Vector3 c = world.WorldToViewportPoint({0, 0.5f, 0});
  int cx = int(c.x * width), cy = int(c.y * height);
  EXPECT_NEAR(cx, width / 2, 2);
  EXPECT_GT(CountNear(cx, cy, 20, IsRed), 1000);  // the box fills the centre
  EXPECT_EQ(CountNear(width / 2, 40, 30, IsRed), 0);

  // Light goes towards +X, so the ground right of the box is in shadow.
  Rgb shadowed = AtWorld({1.3f, 0, 0.0f}), lit = AtWorld({-1.3f, 0, 0.0f});
  EXPECT_LT(shadowed.r + 25, lit.r) << "shadow " << shadowed.r << " vs lit " << lit.r;
}

TEST_F(GlRenderTest, TexturesShowTheRightWayUp) {
  // 2x2 image, top row first: red, green / blue, white.
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  MaterialPtr mat = Material::Create(ShaderKind::Unlit, Color::white(), "checker");
  mat->mainTexture = Texture::FromPixels(2, 2, px);
  mat->mainTexture->filterMode = FilterMode::Point;
  world.camera.position = {0, 0, -5};
  world.camera.rotation = Quaternion::identity();
  // The plane faces +Y; tipped to face the camera its +Z (uv up) points up.
  world.CreateRenderer(MeshFactory::Plane(4, 4), mat,
                       Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(-90, 0, 0), Vector3::one()));
  Draw("render_texture.png");
  auto expect = [&](Vector3 p, Rgb want) {
    Rgb got = AtWorld(p);
    EXPECT_EQ(got.r, want.r) << p.x << "," << p.y;
    EXPECT_EQ(got.g, want.g) << p.x << "," << p.y;
    EXPECT_EQ(got.b, want.b) << p.x << "," << p.y;
  };
  expect({-1, 1, 0}, {255, 0, 0});
  expect({1, 1, 0}, {0, 255, 0});
  expect({-1, -1, 0}, {0, 0, 255});
  expect({1, -1, 0}, {255, 255, 255});
}

TEST_F(GlRenderTest, ThreeHundredBricksAreOneInstancedDraw) {
  MeshPtr brick = MeshFactory::Box({0.2f, 0.25f, 0.4f});
  for (int i = 0; i < 300; ++i) {
    RendererId id = world.CreateRenderer(
        brick, red,
        Matrix4x4::TRS({(i % 15) * 0.25f - 1.75f, 0.125f + (i / 75) * 0.3f, ((i / 15) % 5) * 0.5f - 1},
                       Quaternion::identity(), Vector3::one()));
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Color(0.9f, 0.1f, i / 300.0f * 0.2f));
    world.SetPropertyBlock(id, block);
  }
  Draw("render_bricks.png");
  EXPECT_EQ(device->Stats().drawCalls, 2);  // ground + every brick
  EXPECT_EQ(device->Stats().instances, 301);
  EXPECT_EQ(device->Stats().shadowDrawCalls, 2);  // the same two batches into the shadow map
  EXPECT_GT(CountNear(width / 2, height / 2, 60, IsRed), 2000);
}

TEST_F(GlRenderTest, RenderScaleDrawsSmallerAndFillsTheWindow) {
  world.CreateRenderer(MeshFactory::Box(), red, Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), Vector3::one()));
  world.SetRenderScale(0.5f);
  Draw("render_half_scale.png");
  EXPECT_EQ(width, 540);
  Vector3 c = world.WorldToViewportPoint({0, 0.5f, 0});
  EXPECT_GT(CountNear(int(c.x * width), int(c.y * height), 20, IsRed), 1000);
  EXPECT_NEAR(At(width / 2, height - 5).b, 127, 3);  // the sky reaches the top edge
}

TEST_F(GlRenderTest, ParticlesAndTrailsReachThePixels) {
  MaterialPtr greenTint = Material::Create(ShaderKind::Unlit, Color(0.1f, 1.0f, 0.1f));
  ParticleSettings ps;
  ps.rateOverTime = 0;
  ps.bursts = {{0, 40}};
  ps.speed = {0, 0};
  ps.shapeRadius = 0.3f;
  ps.size = {0.4f, 0.4f};
  ps.lifetime = {10, 10};
  ps.startColor = ps.endColor = Color(0.1f, 1.0f, 0.1f);
  ParticlesId fx = world.CreateParticles(ps);
  world.GetParticles(fx)->SetTransform({0, 1, 0}, Quaternion::identity());
  world.GetParticles(fx)->Play();
  TrailSettings ts;
  ts.time = 10;
  ts.startWidth = ts.endWidth = 0.3f;
  ts.startColor = ts.endColor = Color(1, 1, 0);
  TrailId trail = world.CreateTrail(ts);
  for (int i = 0; i <= 10; ++i) world.SetTrailPosition(trail, {-2.0f + i * 0.4f, 2.5f, 0});
  Draw("render_fx.png");
  EXPECT_EQ(device->Stats().drawCalls, 3);  // ground, particles, trail
  Vector3 p = world.WorldToViewportPoint({0, 1, 0});
  EXPECT_GT(CountNear(int(p.x * width), int(p.y * height), 15, [](Rgb c) { return c.g > 150 && c.r < 120; }), 100);
  Vector3 t = world.WorldToViewportPoint({0, 2.5f, 0});
  EXPECT_GT(CountNear(int(t.x * width), int(t.y * height), 6, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 80; }),
            20);
}

TEST_F(GlRenderTest, WiderWindowKeepsAPortraitViewportWithBars) {
  SDL_SetWindowSize(window->sdlWindow(), 900, 960);
  for (int i = 0; i < 100 && window->Width() != 900; ++i) {
    SDL_Delay(10);
    window->PumpEvents();
  }
  ASSERT_EQ(window->Width(), 900);
  RenderTarget t = window->Viewport();
  EXPECT_EQ(t.width, 540);
  EXPECT_EQ(t.x, 180);
  world.CreateRenderer(MeshFactory::Box(), red, Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), Vector3::one()));
  // The driver picks up the new drawable size at a swap, as in any running game.
  Draw();
  Draw("render_wide.png");
  EXPECT_EQ(width, 900);
  for (int x : {20, 880}) {
    Rgb bar = At(x, height / 2);
    EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "bar at x " << x;
  }
  EXPECT_NEAR(At(450, height - 5).b, 127, 3);
  EXPECT_GT(CountNear(450, int(world.WorldToViewportPoint({0, 0.5f, 0}).y * height), 20, IsRed), 1000);
  SDL_SetWindowSize(window->sdlWindow(), 540, 960);
  for (int i = 0; i < 100 && window->Width() != 540; ++i) {
    SDL_Delay(10);
    window->PumpEvents();
  }
}

TEST_F(GlRenderTest, FullscreenFillsTheScreenAndComesBack) {
  window->SetFullscreen(true);
  for (int i = 0; i < 100 && window->Height() == 960; ++i) {
    SDL_Delay(10);
    window->PumpEvents();
  }
  EXPECT_TRUE(window->IsFullscreen());
  EXPECT_EQ(window->Width(), 1280);  // the Xvfb screen
  EXPECT_EQ(window->Height(), 1024);
  EXPECT_EQ(window->Viewport().width, 576);  // 9:16 of the height
  Draw();
  EXPECT_EQ(width, 1280);
  window->ToggleFullscreen();
  for (int i = 0; i < 100 && window->Height() != 960; ++i) {
    SDL_Delay(10);
    window->PumpEvents();
  }
  EXPECT_FALSE(window->IsFullscreen());
  EXPECT_EQ(window->Width(), 540);
  EXPECT_EQ(window->Height(), 960);
}

}  // namespace

namespace {

// Pixels along a slanted white edge on black that are neither: blends of the two.
int MixedEdgePixels(const std::vector<uint8_t>& px, int w, int h) {
  int n = 0;
  for (int y = h / 4; y < 3 * h / 4; ++y)
    for (int x = w / 4; x < 3 * w / 4; ++x) {
      int g = px[(size_t(y) * w + x) * 4 + 1];
      n += g > 20 && g < 235;
    }
  return n;
}

TEST_F(GlRenderTest, MultisampledEdgesBlendWhereTheDriverOffersThem) {
  std::unique_ptr<GlRenderDevice> msaa = GlRenderDevice::Create(4);
  ASSERT_TRUE(msaa);
  msaa->SetErrorChecks(true);

  world.camera.position = {0, 0.3f, -5};
  world.camera.rotation = Quaternion::identity();
  world.camera.clearColor = Color(0, 0, 0);
  MaterialPtr white = Material::Create(ShaderKind::Unlit, Color::white(), "white");
  world.CreateRenderer(MeshFactory::Plane(2, 2), white,
                       Matrix4x4::TRS({0, 0.3f, 0}, Quaternion::Euler(-90, 0, 23), Vector3::one()));
  auto frame = [&](RenderDevice& d) {
    DrawWith(world, d, pixels);
    return MixedEdgePixels(pixels, width, height);
  };
  int smooth = frame(*msaa);  // the target is made with the first frame
  if (msaa->Samples() == 0) GTEST_SKIP() << "the driver offers no multisampled target";
  EXPECT_EQ(msaa->Samples(), 4);
  int aliased = frame(*device);
  EXPECT_GT(smooth, aliased + 100) << "aliased " << aliased << ", multisampled " << smooth;
  EXPECT_EQ(msaa->ErrorCount(), 0);
}

}  // namespace

namespace {

// While the game boots nothing is drawn: the frame only clears the window, and the
// multisampled, scaled scene target (whose first use costs a software driver its
// blit shaders) waits for the first frame that draws.
TEST_F(GlRenderTest, AFrameWithNothingToDrawOnlyClearsTheWindow) {
  std::unique_ptr<GlRenderDevice> msaa = GlRenderDevice::Create(4);
  ASSERT_TRUE(msaa);
  msaa->SetErrorChecks(true);
  RenderWorld empty;
  empty.camera = world.camera;
  empty.SetRenderScale(0.5f);
  ASSERT_NO_FATAL_FAILURE(DrawWith(empty, *msaa, pixels));
  EXPECT_EQ(msaa->Stats().drawCalls, 0);
  EXPECT_EQ(msaa->Samples(), 0) << "no scene target is made for a frame that draws nothing";
  for (auto [x, y] : {std::pair{5, 5}, std::pair{width / 2, height / 2}, std::pair{width - 5, height - 5}}) {
    Rgb c = At(x, y);
    EXPECT_NEAR(c.r, 51, 2) << x << "," << y;
    EXPECT_NEAR(c.g, 77, 2) << x << "," << y;
    EXPECT_NEAR(c.b, 127, 2) << x << "," << y;
  }

  empty.CreateRenderer(MeshFactory::Box(), red, Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), Vector3::one()));
  ASSERT_NO_FATAL_FAILURE(DrawWith(empty, *msaa, pixels));
  EXPECT_EQ(msaa->Stats().drawCalls, 1);
  EXPECT_TRUE(msaa->Samples() == 0 || msaa->Samples() == 4) << msaa->Samples();
  Vector3 v = empty.WorldToViewportPoint({0, 0.5f, 0});
  RenderTarget t = window->Viewport();
  EXPECT_GT(CountNear(t.x + int(v.x * t.width), t.y + int(v.y * t.height), 20, IsRed), 1000);
  EXPECT_EQ(msaa->ErrorCount(), 0);
}

}  // namespace

namespace {

// Each kind lights as it says: lit surfaces darken in a caster's shadow, transparent
// ones are lit but receive no shadow, unlit ones show their colour as it is.
TEST_F(GlRenderTest, OnlyLitSurfacesReceiveShadows) {
  struct Case {
    ShaderKind kind;
    bool darkensInShadow;
  };
  const Case cases[] = {{ShaderKind::Lit, true}, {ShaderKind::Transparent, false}, {ShaderKind::Unlit, false}};
  for (const Case& c : cases) {
    RenderWorld w;
    w.camera = world.camera;
    w.light = world.light;
    w.CreateRenderer(MeshFactory::Box(), red, Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), Vector3::one()));
    MaterialPtr tile = Material::Create(c.kind, Color(0.2f, 0.8f, 0.2f, 1.0f), "tile");
    // Light goes towards +X: the tile right of the box lies in its shadow.
    for (float x : {-1.3f, 1.3f})
      w.CreateRenderer(MeshFactory::Plane(0.6f, 0.6f), tile,
                       Matrix4x4::TRS({x, 0.01f, 0}, Quaternion::identity(), Vector3::one()));
    ASSERT_NO_FATAL_FAILURE(DrawWith(w, *device, pixels));
    auto at = [&](Vector3 p) {
      Vector3 v = w.WorldToViewportPoint(p);
      return At(int(v.x * width), int(v.y * height));
    };
    Rgb shadowed = at({1.3f, 0.01f, 0}), lit = at({-1.3f, 0.01f, 0});
    EXPECT_GT(lit.g, 100) << int(c.kind);
    if (c.darkensInShadow) {
      EXPECT_LT(shadowed.g + 25, lit.g) << int(c.kind);
    } else {
      EXPECT_NEAR(shadowed.g, lit.g, 3) << int(c.kind);
    }
  }
}

// The shadow pass draws only the faces turned to the light, unless a caster's material
// shows both faces: a two-sided sheet with its back to the light still shades the ground.
TEST_F(GlRenderTest, ShadowsComeFromTheFacesTheLightSees) {
  struct Case {
    const char* what;
    bool box;        // a closed box, else a one-unit sheet facing down
    bool twoSided;
    bool shadows;
  };
  const Case cases[] = {{"closed box", true, false, true},
                        {"two-sided sheet, back to the light", false, true, true},
                        {"one-sided sheet, back to the light", false, false, false}};
  for (const Case& c : cases) {
    RenderWorld w;
    w.camera = world.camera;
    w.light = world.light;
    w.CreateRenderer(MeshFactory::Plane(30, 30), grey);
    MaterialPtr m = Material::Create(ShaderKind::Lit, Color(0.9f, 0.1f, 0.1f), "caster");
    m->cullBackFaces = !c.twoSided;
    // Up at 1.2 so its shadow falls clear of it: the light runs 1 along +X per 1.2 down.
    if (c.box) {
      w.CreateRenderer(MeshFactory::Box(), m,
                       Matrix4x4::TRS({0, 1.2f, 0}, Quaternion::identity(), Vector3::one() * 0.4f));
    } else {
      w.CreateRenderer(MeshFactory::Plane(0.8f, 0.8f), m,
                       Matrix4x4::TRS({0, 1.2f, 0}, Quaternion::Euler(180, 0, 0), Vector3::one()));
    }
    ASSERT_NO_FATAL_FAILURE(DrawWith(w, *device, pixels));
    auto at = [&](Vector3 p) {
      Vector3 v = w.WorldToViewportPoint(p);
      return At(int(v.x * width), int(v.y * height));
    };
    Rgb under = at({1.0f, 0, 0.25f}), open = at({-1.6f, 0, 0});
    if (c.shadows) {
      EXPECT_LT(under.r + 25, open.r) << c.what;
    } else {
      EXPECT_NEAR(under.r, open.r, 3) << c.what;
    }
  }
}

// The warm-up draws into the back buffer and makes the targets at its own sizes; the
// frame after it must look and count exactly as a first frame without one.
TEST_F(GlRenderTest, AWarmUpLeavesNoTraceInTheNextFrame) {
  world.CreateRenderer(MeshFactory::Box(), red, Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), Vector3::one()));
  MaterialPtr glass = Material::Create(ShaderKind::Transparent, Color(0.2f, 0.4f, 1.0f, 0.5f), "glass");
  world.CreateRenderer(MeshFactory::Box(), glass,
                       Matrix4x4::TRS({-1.2f, 0.5f, 0}, Quaternion::identity(), Vector3::one()));
  world.SetRenderScale(0.75f);
  auto firstFrame = [&](bool warm, std::vector<uint8_t>& out, RenderStats& stats) {
    std::unique_ptr<GlRenderDevice> d = GlRenderDevice::Create(4);
    ASSERT_TRUE(d);
    d->SetErrorChecks(true);
    if (warm) {
      d->WarmUp(window->Viewport());
      EXPECT_EQ(d->Stats().drawCalls, 0) << "the warm-up is not a frame";
    }
    ASSERT_NO_FATAL_FAILURE(DrawWith(world, *d, out));
    stats = d->Stats();
    EXPECT_EQ(d->ErrorCount(), 0);
    EXPECT_EQ(d->CachedMeshCount(), 3u) << "the ground and the two boxes; the warm-up's own mesh is let go";
  };
  std::vector<uint8_t> cold, warm;
  RenderStats coldStats, warmStats;
  firstFrame(false, cold, coldStats);
  firstFrame(true, warm, warmStats);
  EXPECT_EQ(warmStats.drawCalls, coldStats.drawCalls);
  EXPECT_EQ(warmStats.triangles, coldStats.triangles);
  EXPECT_EQ(warmStats.shadowDrawCalls, coldStats.shadowDrawCalls);
  ASSERT_EQ(warm.size(), cold.size());
  size_t differing = 0;
  for (size_t i = 0; i < warm.size(); ++i) differing += warm[i] != cold[i];
  EXPECT_EQ(differing, 0u);
}

}  // namespace
