/*
 * Builds image geometry and checks its area, extents, texture coordinates and vertex counts, first
 * from a bare ImageShape and then through the whole UI pass. The geometry tests need no scene: a
 * shape goes through a builder into a local mesh. The ImageDrawTest cases build canvases and read
 * the mesh from the shared UiSystem instead, so their numbers are screen pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiMesh.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// Returns the area of the mesh built for one filled image; divided by the rect's own area, it is
// the share filled. The amount is passed on unclamped, so the builder has to deal with values
// outside 0 to 1.
double FillArea(Image::FillMethod method, float amount, int origin = 0, bool clockwise = true,
                Rect rect = {0, 0, 200, 100}) {
  UiMesh mesh;
  UiMeshBuilder b(mesh);
  ImageShape s;
  s.rect = rect;
  s.type = Image::Type::Filled;
  s.fillMethod = method;
  s.fillAmount = amount;
  s.fillOrigin = origin;
  s.fillClockwise = clockwise;
  BuildImageGeometry(s, 0xFFFFFFFF, b);
  // Every vertex stays inside the rect.
  for (auto& v : mesh.vertices) {
    EXPECT_GE(v.pos.x, rect.x - 1e-3f);
    EXPECT_LE(v.pos.x, rect.xMax() + 1e-3f);
    EXPECT_GE(v.pos.y, rect.y - 1e-3f);
    EXPECT_LE(v.pos.y, rect.yMax() + 1e-3f);
  }
  return mesh.Area();
}

TEST(ImageGeometry, FillAmountCoversThatShareOfTheRect) {
  using F = Image::FillMethod;
  const double full = 200.0 * 100.0;
  struct Case {
    F method;
    float amount;
    int origin;
    double share;
  };
  // A radial amount is not a true angle. For Radial360 at 0.125 the cut must reach the rect's
  // corner: half of a 100x50 quadrant, or 2500 of 20000, where a true 45 degree cut from the
  // bottom would give 1250. The last two rows are out of range and must count as 1 and 0.
  const Case cases[] = {
      {F::Horizontal, 0.3f, 0, 0.3},  {F::Horizontal, 0.3f, 1, 0.3},    {F::Vertical, 0.6f, 0, 0.6},
      {F::Vertical, 0.6f, 1, 0.6},    {F::Radial360, 0.25f, 0, 0.25},   {F::Radial360, 0.5f, 2, 0.5},
      {F::Radial360, 0.75f, 1, 0.75}, {F::Radial360, 0.125f, 0, 0.125}, {F::Radial360, 1.0f, 3, 1.0},
      {F::Radial180, 0.5f, 0, 0.5},   {F::Radial90, 0.5f, 0, 0.5},      {F::Radial360, 0.0f, 0, 0.0},
      {F::Horizontal, 1.7f, 0, 1.0},  {F::Vertical, -1.0f, 0, 0.0},
  };
  for (auto& c : cases)
    EXPECT_NEAR(FillArea(c.method, c.amount, c.origin), c.share * full, full * 1e-4)
        << "method " << static_cast<int>(c.method) << " amount " << c.amount << " origin " << c.origin;
}

TEST(ImageGeometry, RadialFillGrowsFromItsOriginInItsDirection) {
  // A quarter from the bottom, clockwise, is the lower-left quadrant; counter-clockwise
  // the lower-right one.
  auto centroidX = [](bool clockwise) {
    UiMesh mesh;
    UiMeshBuilder b(mesh);
    ImageShape s;
    s.rect = {0, 0, 100, 100};
    s.type = Image::Type::Filled;
    s.fillAmount = 0.25f;
    s.fillClockwise = clockwise;
    BuildImageGeometry(s, 0xFFFFFFFF, b);
    // A plain mean of the vertices is enough, since within one quadrant no x lies on the other
    // side of 50.
    float x = 0;
    for (auto& v : mesh.vertices) x += v.pos.x;
    return x / static_cast<float>(mesh.vertices.size());
  };
  EXPECT_LT(centroidX(true), 50);
  EXPECT_GT(centroidX(false), 50);
}

TEST(ImageGeometry, HorizontalFillCutsTheTextureWithTheRect) {
  UiMesh mesh;
  UiMeshBuilder b(mesh);
  auto sprite = Sprite::FromPixels(2, 2, std::vector<uint8_t>(16, 255), "white");
  ImageShape s;
  s.rect = {10, 10, 100, 50};
  s.sprite = sprite.get();
  s.type = Image::Type::Filled;
  s.fillMethod = Image::FillMethod::Horizontal;
  s.fillAmount = 0.5f;
  BuildImageGeometry(s, 0xFFFFFFFF, b);
  float maxU = 0, maxX = 0;
  for (auto& v : mesh.vertices) {
    maxU = std::fmax(maxU, v.uv.x);
    maxX = std::fmax(maxX, v.pos.x);
  }
  // Half of the 100 px width from x = 10 ends at 60. The u coordinate must stop at 0.5 with it, or
  // the texture would be squeezed instead of cut.
  EXPECT_FLOAT_EQ(maxX, 60);
  EXPECT_FLOAT_EQ(maxU, 0.5f);
  ASSERT_EQ(mesh.cmds.size(), 1u);
  EXPECT_EQ(mesh.cmds[0].sprite, sprite.get());
}

TEST(ImageGeometry, SlicedKeepsBordersAndCoversTheRect) {
  auto sprite = Sprite::Load("builtin:RoundedRect");
  ASSERT_TRUE(sprite);
  UiMesh mesh;
  UiMeshBuilder b(mesh);
  ImageShape s;
  s.rect = {0, 0, 300, 120};
  s.sprite = sprite.get();
  s.type = Image::Type::Sliced;
  BuildImageGeometry(s, 0xFFFFFFFF, b);
  // Three columns by three rows of quads that share no vertices make 36; without the centre quad 8
  // remain, which is 32.
  EXPECT_EQ(mesh.vertices.size(), 9u * 4u);
  EXPECT_NEAR(mesh.Area(), 300.0 * 120.0, 1e-2);
  s.fillCenter = false;
  // Drops the first 36 vertices so that the second count stands alone.
  mesh.Clear();
  BuildImageGeometry(s, 0xFFFFFFFF, b);
  EXPECT_EQ(mesh.vertices.size(), 8u * 4u);
}

class ImageDrawTest : public UiTest::UiTestBase {};

TEST_F(ImageDrawTest, TheUiPassDrawsFilledImagesInScreenPixelsAndSkipsInvisibleOnes) {
  GameObject* canvas = MakeCanvas("Canvas");
  SetScreen(540, 960);  // half the reference: canvas units are half a pixel
  GameObject* bar = MakeRect("Bar", canvas, {0, 0}, {0, 0}, {400, 40}, {}, {0, 0});
  Image* img = AddImage(bar);
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Horizontal;
  img->fillAmount = 0.5f;
  GameObject* ghost = MakeRect("Ghost", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  AddImage(ghost, {1, 1, 1, 0});
  // The bar is 400x40 units, so 200x20 px, and half filled it covers 2000. The ghost would add
  // 50x50 = 2500 if its alpha of 0 did not leave it out.
  EXPECT_NEAR(UiSystem::Get().BuildMesh().Area(), 200 * 20 * 0.5, 1e-2);
  img->fillAmount = 1;
  EXPECT_NEAR(UiSystem::Get().BuildMesh().Area(), 200 * 20, 1e-2);
  canvas->AddComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(UiSystem::Get().BuildMesh().vertices.size(), 0u);
}

TEST_F(ImageDrawTest, WorldSpaceCanvasesAreProjectedWithTheCameraAndNeverHit) {
  SetScreen(400, 800);
  GameObject* tag = GameObject::Create("NameTag");
  auto* rt = tag->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 50};
  auto* c = tag->AddComponent<Canvas>();
  c->renderMode = RenderMode::WorldSpace;
  // 100 units at 0.01 make the tag 1 world unit wide, so centred on x = 0.5 it runs from 0 to 1.
  tag->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  tag->transform()->SetPosition({0.5f, 0, 0});
  GameObject* label = MakeRect("Back", tag, {0, 0}, {1, 1}, {0, 0});
  AddImage(label);
  EXPECT_EQ(UiSystem::Get().BuildMesh().vertices.size(), 0u) << "no camera, not drawn";

  UiSystem::Get().SetWorldCamera(Matrix4x4::identity());  // world x, y are clip x, y
  const UiMesh& mesh = UiSystem::Get().BuildMesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  float minX = 1e9f, maxX = -1e9f;
  for (auto& v : mesh.vertices) {
    minX = std::fmin(minX, v.pos.x);
    maxX = std::fmax(maxX, v.pos.x);
  }
  // World x from 0 to 1 is clip 0..1: the right half of the screen.
  EXPECT_NEAR(minX, 200, 1e-3f);
  EXPECT_NEAR(maxX, 400, 1e-3f);
  // The point is the middle of the drawn quad, so it is the render mode that keeps it from being
  // hit.
  EXPECT_EQ(EventSystem::Get().Raycast({300, 400}), nullptr);
  UiSystem::Get().ClearWorldCamera();
}

}  // namespace
