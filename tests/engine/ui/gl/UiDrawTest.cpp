// Draws UI into a real window (Xvfb + Mesa under CTest) and checks the pixels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFonts.h"
#include "tests/support/GlUiFixture.h"

using namespace Engine;

namespace {

class UiDrawTest : public TestSupport::GlUiFixture {
 protected:
  void SetUp() override {
    OpenUi();
    // A skip or fatal assertion inside OpenUi returns from OpenUi alone, so both are checked here
    // before the canvas is built on a window that may not have opened.
    if (IsSkipped() || HasFatalFailure()) return;
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
  }

  // Makes a child of the canvas sized by its anchors alone. With sizeDelta at zero the rect spans
  // exactly the given fractions of its parent: {0, 0.6} to {1, 0.7} is a full-width band a tenth
  // of the height.
  GameObject* Rect(const char* name, Vector2 anchorMin, Vector2 anchorMax) {
    auto* go = GameObject::Create(name, canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {0, 0};
    return go;
  }
  std::vector<uint8_t> Frame(const char* shot = nullptr) { return DrawUi(shot); }

  GameObject* canvas = nullptr;
};

TEST_F(UiDrawTest, ImagesLandWhereTheirRectsAreAndFillsCutThem) {
  Image* red = Rect("Red", {0, 0}, {1, 0.5f})->AddComponent<Image>();
  red->color = Color(1, 0, 0, 1);
  Image* bar = Rect("Bar", {0, 0.6f}, {1, 0.7f})->AddComponent<Image>();
  bar->color = Color(0, 1, 0, 1);
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.5f;
  auto px = Frame();
  // Sample heights grow the same way as anchor heights, so h / 4 falls in the middle of red's 0 to
  // 0.5.
  const uint8_t* low = At(px, w / 2, h / 4);
  EXPECT_GT(low[0], 200);
  EXPECT_LT(low[1], 50);
  const uint8_t* high = At(px, w / 2, h * 3 / 4 + 20);
  EXPECT_LT(high[0] + high[1] + high[2], 30) << "nothing drawn above the red half";
  // The bar's middle is at 0.65. Half a horizontal fill cuts it at w / 2, so w / 4 is green and 3w
  // / 4 is not.
  EXPECT_GT(At(px, w / 4, static_cast<int>(h * 0.65f))[1], 200) << "the filled half of the bar";
  EXPECT_LT(At(px, w * 3 / 4, static_cast<int>(h * 0.65f))[1], 50) << "the empty half";
}

TEST_F(UiDrawTest, ChineseTextDrawsGlyphPixels) {
  if (!UiFonts::Get().usingCjkFont()) GTEST_SKIP() << "WenQuanYi Micro Hei is not installed";
  GameObject* go = Rect("Title", {0, 0.4f}, {1, 0.6f});
  auto* text = go->AddComponent<Text>();
  text->text = "胜利 VICTORY";
  text->fontSize = 120;
  text->alignment = TextAnchor::MiddleCenter;
  GameObject* ring = Rect("Ring", {0.3f, 0.1f}, {0.7f, 0.3f});
  auto* ringImage = ring->AddComponent<Image>();
  ringImage->sprite = Sprite::Load("builtin:Ring");
  ringImage->preserveAspect = true;
  // Red at 0.2 is about 51 of 255, below the 128 that counts as lit, so the ring cannot pass for
  // white text.
  ringImage->color = Color(0.2f, 0.6f, 1, 1);
  auto px = Frame("ui_text.png");
  int lit = 0;
  for (int y = static_cast<int>(h * 0.4f); y < static_cast<int>(h * 0.6f); ++y)
    for (int x = 0; x < w; ++x) lit += At(px, x, y)[0] > 128;
  EXPECT_GT(lit, 500) << "white glyph pixels in the title band";
  int outside = 0;
  // This row lies above the title's upper edge at 0.6, so a glyph lights it only by spilling out
  // of its rect.
  for (int x = 0; x < w; ++x) outside += At(px, x, h * 7 / 10)[0] > 128;
  EXPECT_EQ(outside, 0);
}

}  // namespace
