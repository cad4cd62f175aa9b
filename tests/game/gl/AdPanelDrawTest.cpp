// The local channel's ads drawn into a real window (Xvfb + Mesa under CTest): what a
// player sees while a video, an interstitial or the banner is up.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/render/Window.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/UiRenderer.h"
#include "game/publisher/AD.h"
#include "game/publisher/LocalAdCanvas.h"
#include "game/publisher/LocalChannel.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

class AdPanelDrawTest : public ::testing::Test {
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
    ASSERT_TRUE(renderer);
    Runtime::Reset();
    Application::SetPersistentDataPath(temp.path().string());
    Quilm::AD::ResetForTests();
    Quilm::LocalChannel::Get().Reset();
    RegisterUiTypes();
    w = window->Width();
    h = window->Height();
    UiSystem::Get().SetScreenSize(w, h);
  }
  void TearDown() override { Runtime::Reset(); }

  std::vector<uint8_t> Frame(const char* shot) {
    Runtime::Get().Frame(1.0f / 60);
    window->PumpEvents();
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->Draw(w, h);
    std::vector<uint8_t> px;
    int rw = 0, rh = 0;
    EXPECT_TRUE(window->ReadPixels(px, rw, rh));
    if (const char* dir = std::getenv("ZELVAN_SCREENSHOT_DIR")) window->SavePng(std::string(dir) + "/" + shot);
    window->SwapBuffers();
    return px;
  }
  const uint8_t* At(const std::vector<uint8_t>& px, Vector2 p) const {
    return &px[(static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4];
  }

  static Window* window;
  static UiRenderer* renderer;
  TestSupport::TempDir temp;
  int w = 0, h = 0;
};
Window* AdPanelDrawTest::window = nullptr;
UiRenderer* AdPanelDrawTest::renderer = nullptr;

TEST_F(AdPanelDrawTest, AVideoCoversTheScreenWithItsCloseButtonAndTheBannerSitsAtTheBottom) {
  Quilm::AD::OpenBanner();
  Quilm::AD::OpenVideo(Quilm::AdNames::Video_DoubleReward, [] {});
  auto px = Frame("ad_video.png");
  auto& ads = Quilm::LocalAdCanvas::Get();
  const uint8_t* middle = At(px, {w * 0.5f, h * 0.3f});
  EXPECT_LT(middle[0], 40);  // the panel's dark blue over everything
  EXPECT_GT(middle[2], middle[0]);
  Vector2 close = ads.videoCloseButton()->GetComponent<RectTransform>()->screenRect().center();
  EXPECT_GT(At(px, {close.x + 30, close.y + 30})[0], 180) << "the light close button";

  EventSystem::InjectClick(close);  // closed early: the video goes, the banner stays
  Runtime::Get().Frame(1.0f / 60);
  px = Frame("ad_banner.png");
  const uint8_t* strip = At(px, {w * 0.5f, 10});
  EXPECT_GT(strip[2], 150) << "the blue banner strip";
  const uint8_t* above = At(px, {w * 0.5f, h * 0.5f});
  EXPECT_LT(above[0] + above[1] + above[2], 30) << "nothing above the banner once the video is closed";
}

TEST_F(AdPanelDrawTest, AnInterstitialIsAPanelWithACloseButton) {
  Quilm::AD::OpenPlaque(Quilm::AdNames::Plaque_EnterShopView);
  auto px = Frame("ad_plaque.png");
  const uint8_t* middle = At(px, {w * 0.5f, h * 0.3f});
  EXPECT_GT(middle[0], middle[2]);  // the interstitial's dark red
  EXPECT_TRUE(Quilm::LocalAdCanvas::Get().plaqueShowing());
}

}  // namespace
