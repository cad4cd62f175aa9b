// Draws UI into a real window (Xvfb + Mesa under CTest) and checks the pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Window.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/UiRenderer.h"

using namespace Engine;

namespace {

class UiDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Engine::StartServices();  // the fonts and the UI pass belong to the UI service
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    window = Window::Open({}).release();
    if (!window) return;
    renderer = new UiRenderer();
    if (!renderer->Init(window->sdlWindow(), window->glContext())) {
      delete renderer;
      renderer = nullptr;
    }
  }
  static void TearDownTestSuite() {
    if (renderer) renderer->Shutdown();
    delete renderer;
    delete window;
    renderer = nullptr;
    window = nullptr;
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    if (!window) GTEST_SKIP() << "no window could be opened on this display";
    ASSERT_TRUE(renderer) << "the UI renderer did not start on an open window";
    Runtime::Reset();
    RegisterUiTypes();
    w = window->Width();
    h = window->Height();
    UiSystem::Get().SetScreenSize(w, h);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override { Runtime::Reset(); }

  GameObject* Rect(const char* name, Vector2 anchorMin, Vector2 anchorMax) {
    auto* go = GameObject::Create(name, canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {0, 0};
    return go;
  }
  // Clears, draws the UI and reads the frame back (bottom row first); saved as a PNG
  // when ZELVAN_SCREENSHOT_DIR is set, to look at.
  std::vector<uint8_t> Frame(const char* shot = nullptr) {
    window->PumpEvents();
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->Draw(w, h);
    std::vector<uint8_t> px;
    int rw = 0, rh = 0;
    EXPECT_TRUE(window->ReadPixels(px, rw, rh));
    if (const char* dir = std::getenv("ZELVAN_SCREENSHOT_DIR"); dir && shot)
      window->SavePng(std::string(dir) + "/" + shot);
    window->SwapBuffers();
    return px;
  }
  const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) const {  // y up
    return &px[(static_cast<size_t>(y) * w + x) * 4];
  }

  static Window* window;
  static UiRenderer* renderer;
  GameObject* canvas = nullptr;
  int w = 0, h = 0;
};
Window* UiDrawTest::window = nullptr;
UiRenderer* UiDrawTest::renderer = nullptr;

TEST_F(UiDrawTest, ImagesLandWhereTheirRectsAreAndFillsCutThem) {
  Image* red = Rect("Red", {0, 0}, {1, 0.5f})->AddComponent<Image>();
  red->color = Color(1, 0, 0, 1);
  Image* bar = Rect("Bar", {0, 0.6f}, {1, 0.7f})->AddComponent<Image>();
  bar->color = Color(0, 1, 0, 1);
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.5f;
  auto px = Frame();
  const uint8_t* low = At(px, w / 2, h / 4);
  EXPECT_GT(low[0], 200);
  EXPECT_LT(low[1], 50);
  const uint8_t* high = At(px, w / 2, h * 3 / 4 + 20);
  EXPECT_LT(high[0] + high[1] + high[2], 30) << "nothing drawn above the red half";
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
  ringImage->color = Color(0.2f, 0.6f, 1, 1);
  auto px = Frame("ui_text.png");
  int lit = 0;
  for (int y = static_cast<int>(h * 0.4f); y < static_cast<int>(h * 0.6f); ++y)
    for (int x = 0; x < w; ++x) lit += At(px, x, y)[0] > 128;
  EXPECT_GT(lit, 500) << "white glyph pixels in the title band";
  int outside = 0;
  for (int x = 0; x < w; ++x) outside += At(px, x, h * 7 / 10)[0] > 128;
  EXPECT_EQ(outside, 0);
}

}  // namespace
