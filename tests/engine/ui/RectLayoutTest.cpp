/*
 * Checks how anchors, pivots, offsets, scale and rotation turn into screen rects, and how the
 * canvas scaler picks its factor. The tests build a canvas with rect children through the
 * fixture's helpers, set a screen size, then read the result back from the RectTransform, the
 * Canvas or a raycast. Screen y grows upwards, so a rect's y is its bottom edge and yMax() its
 * top. At 1080x1920 the scale is 1 and canvas units equal pixels, which is why the plain pixel
 * checks use that size. The screen size is shared state, so a rect has to be read while the size
 * it is meant for is set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

class RectLayoutTest : public UiTest::UiTestBase {};

// Members are filled by position in brace lists, so their order matters: swapping two Vector2
// members would still compile and silently change the cases.
struct Placement {
  const char* name;
  Vector2 anchorMin, anchorMax, sizeDelta, position, pivot;
};

// Rect as fractions of the screen, so sizes at different resolutions compare.
Rect Relative(GameObject* go) {
  Rect r = go->GetComponent<RectTransform>()->screenRect();
  // The size is read at call time, so the result belongs to whatever SetScreen set last. A 200
  // wide rect on a 540 wide screen and a 400 wide one on 1080 both give about 0.37.
  Vector2 s = UiSystem::Get().screenSize();
  return {r.x / s.x, r.y / s.y, r.width / s.x, r.height / s.y};
}

// Measures the same objects at two screen sizes without rebuilding them, so a layout that kept
// stale rects after a resize would fail here as well as one with wrong arithmetic.
TEST_F(RectLayoutTest, AnchorsAndPivotsGiveTheSameRelativeRectsAtHalfAndFullReference) {
  const Placement cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}, {0.5f, 0.5f}},
      {"top-left corner", {0, 1}, {0, 1}, {300, 120}, {40, -60}, {0, 1}},
      {"bottom-right pivot", {1, 0}, {1, 0}, {200, 200}, {-20, 30}, {1, 0}},
      {"stretched with insets", {0, 0}, {1, 1}, {-100, -300}, {0, 50}, {0.5f, 0.5f}},
      {"top band", {0, 1}, {1, 1}, {0, 180}, {0, 0}, {0.5f, 1}},
      {"off-centre pivot", {0.25f, 0.75f}, {0.25f, 0.75f}, {160, 90}, {10, 10}, {0.2f, 0.8f}},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  std::vector<GameObject*> objects;
  for (auto& c : cases)
    objects.push_back(MakeRect(c.name, canvas, c.anchorMin, c.anchorMax, c.sizeDelta, c.position, c.pivot));
  // A nested child follows its parent.
  GameObject* nested = MakeRect("nested", objects[3], {0, 0}, {0.5f, 0.5f}, {0, 0});

  // Both sides are half of 1080x1920, so the aspect ratio is unchanged and the fractions must
  // match on both axes.
  SetScreen(540, 960);
  std::vector<Rect> half;
  for (auto* go : objects) half.push_back(Relative(go));
  Rect nestedHalf = Relative(nested);
  SetScreen(1080, 1920);
  // The objects were pushed in case order, so one index serves objects, half and cases.
  for (size_t i = 0; i < objects.size(); ++i) {
    Rect full = Relative(objects[i]);
    EXPECT_NEAR(full.x, half[i].x, 1e-5f) << cases[i].name;
    EXPECT_NEAR(full.y, half[i].y, 1e-5f) << cases[i].name;
    EXPECT_NEAR(full.width, half[i].width, 1e-5f) << cases[i].name;
    EXPECT_NEAR(full.height, half[i].height, 1e-5f) << cases[i].name;
  }
  EXPECT_NEAR(Relative(nested).width, nestedHalf.width, 1e-5f);

  // And the rects are where the anchors say, at the reference size (scale 1).
  Rect centred = objects[0]->GetComponent<RectTransform>()->screenRect();
  // The anchor point is the screen centre (540, 960) and the pivot is the rect's middle, so the
  // 400x200 rect starts 200 to the left and 100 below it.
  EXPECT_NEAR(centred.x, 540 - 200, 1e-3f);
  EXPECT_NEAR(centred.y, 960 - 100, 1e-3f);
  Rect corner = objects[1]->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(corner.x, 40, 1e-3f);
  // The anchor sits at the top, y 1920, and the pivot is the rect's upper-left corner, so position
  // -60 puts the top edge at 1860.
  EXPECT_NEAR(corner.yMax(), 1920 - 60, 1e-3f);
  Rect stretched = objects[3]->GetComponent<RectTransform>()->screenRect();
  // With stretched anchors sizeDelta is added to the anchored span, not used as the size: 1080 +
  // (-100) = 980.
  EXPECT_NEAR(stretched.width, 1080 - 100, 1e-3f);
  EXPECT_NEAR(stretched.height, 1920 - 300, 1e-3f);
  EXPECT_NEAR(stretched.center().y, 960 + 50, 1e-3f);
}

TEST_F(RectLayoutTest, ScalerMatchesWidthHeightOrABlendInLogSpace) {
  struct Case {
    int w, h;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float expected;
  };
  using M = CanvasScaler::ScreenMatchMode;
  // The blend mixes the logarithms of the two ratios. At 720x1920 the width ratio is 0.667 and the
  // height ratio 1, so match 0.5 gives the square root of 0.667, about 0.816, where a plain
  // average would give 0.833. Expand takes the smaller ratio and Shrink the larger.
  const Case cases[] = {
      {1080, 1920, M::MatchWidthOrHeight, 0, 1},
      {540, 960, M::MatchWidthOrHeight, 0, 0.5f},
      {540, 960, M::MatchWidthOrHeight, 1, 0.5f},
      {1080, 1080, M::MatchWidthOrHeight, 0, 1},         // width rules
      {1080, 1080, M::MatchWidthOrHeight, 1, 0.5625f},   // height rules: 1080 / 1920
      {1080, 1080, M::MatchWidthOrHeight, 0.5f, 0.75f},  // geometric mean of 1 and 0.5625
      {1080, 1080, M::Expand, 0, 0.5625f},
      {1080, 1080, M::Shrink, 0, 1},
      {720, 1920, M::MatchWidthOrHeight, 0.5f, std::sqrt(720.0f / 1080.0f)},
  };
  GameObject* canvasGo = MakeCanvas("Canvas");
  auto* scaler = canvasGo->GetComponent<CanvasScaler>();
  auto* canvas = canvasGo->GetComponent<Canvas>();
  for (auto& c : cases) {
    SetScreen(c.w, c.h);
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    // The canvas rect is in canvas units, so multiplying by the scale must give the screen width
    // back: at 540x960 it is 1080 units times 0.5.
    Rect r = canvasGo->GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.width * canvas->ScaleFactor(), static_cast<float>(c.w), 1e-2f);
  }
  // The screen is still 720x1920 from the last case, yet the factor must now be exactly the one
  // set.
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
}

TEST_F(RectLayoutTest, OffsetsMoveEdgesAndKeepTheOtherEdgeStill) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0, 0});
  auto* rt = go->GetComponent<RectTransform>();
  SetScreen(1080, 1920);
  // The minimum offset is measured from the lower-left anchor corner and the maximum from the
  // upper-right, so the right edge is 1080 - 50 = 1030 and the top 1920 - 20 = 1900.
  rt->SetOffsetMin({100, 200});
  rt->SetOffsetMax({-50, -20});
  Rect r = rt->screenRect();
  EXPECT_NEAR(r.x, 100, 1e-3f);
  EXPECT_NEAR(r.y, 200, 1e-3f);
  EXPECT_NEAR(r.xMax(), 1030, 1e-3f);
  EXPECT_NEAR(r.yMax(), 1900, 1e-3f);
  EXPECT_NEAR(rt->offsetMin().x, 100, 1e-3f);
  EXPECT_NEAR(rt->offsetMax().y, -20, 1e-3f);
  rt->SetOffsetMin({0, 0});
  EXPECT_NEAR(rt->screenRect().xMax(), 1030, 1e-3f);  // the far edge did not move

  // The anchors still span the full 1080, so the width asked for is the final one, not an amount
  // added to the span.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_NEAR(rt->rect().width, 300, 1e-3f);
}

TEST_F(RectLayoutTest, ScaleAndRotationTurnTheRectAboutItsPivotForDrawingAndHits) {
  GameObject* canvas = MakeCanvas("Canvas");
  SetScreen(1080, 1920);
  // The pivot is the lower-left corner, so the unscaled square covers 540 to 640 across and 960 to
  // 1060 up.
  GameObject* go = MakeRect("Badge", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {}, {0, 0});
  AddImage(go);
  go->transform()->SetLocalScale({2, 2, 1});
  Rect r = go->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(r.x, 540, 1e-3f);  // pivot at the lower-left corner stays put
  EXPECT_NEAR(r.width, 200, 1e-3f);
  // This point lies outside the unscaled 100 square but inside the doubled one, so a hit shows
  // that raycasts use the scale too.
  EXPECT_EQ(EventSystem::Get().Raycast({540 + 190, 960 + 190}), go);

  go->transform()->SetLocalScale({1, 1, 1});
  go->transform()->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: the square now lies left of the pivot
  // After the turn the square covers x 440 to 540 and y 960 to 1060. The second point would hit
  // the unturned square, so it has to miss now.
  EXPECT_EQ(EventSystem::Get().Raycast({540 - 50, 960 + 50}), go);
  EXPECT_EQ(EventSystem::Get().Raycast({540 + 50, 960 + 50}), nullptr);
  Vector3 corners[4];
  go->GetComponent<RectTransform>()->GetWorldCorners(corners);
  EXPECT_NEAR(corners[2].x, 540 - 100, 1e-2f);  // top-right corner turned to the upper left
  EXPECT_NEAR(corners[2].y, 960 + 100, 1e-2f);
}

TEST_F(RectLayoutTest, ScreenPointsMapToLocalPointsThroughTheCanvasScale) {
  GameObject* canvas = MakeCanvas("Canvas");
  SetScreen(540, 960);  // scale 0.5
  GameObject* go = MakeRect("Pad", canvas, {0, 0}, {0, 0}, {400, 400}, {200, 200});
  Vector2 local;
  // The pad's pivot is its centre, so the local point is the distance from that centre: 300 - 200
  // across and 200 - 200 up.
  ASSERT_TRUE(go->GetComponent<RectTransform>()->ScreenPointToLocal({150, 100}, local));
  // Screen (150, 100) is canvas (300, 200); the pad's centre is at canvas (200, 200).
  EXPECT_NEAR(local.x, 100, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
}

}  // namespace
