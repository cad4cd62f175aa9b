// A real window with the UI renderer, for tests that draw UI and check its pixels
// (Xvfb + Mesa under CTest). One window per suite; every test skips when there is no
// display or no window could be opened.
#pragma once

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Window.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/UiRenderer.h"

namespace TestSupport {

class GlUiFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Engine::StartServices();  // the fonts and the UI pass belong to the UI service
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    window = Engine::Window::Open({}).release();
    if (!window) return;
    renderer = new Engine::UiRenderer();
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
  // Derived fixtures call this first in SetUp: skips without a window, else a fresh
  // runtime with the UI types and the screen size of the window.
  void OpenUi() {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    if (!window) GTEST_SKIP() << "no window could be opened on this display";
    ASSERT_TRUE(renderer) << "the UI renderer did not start on an open window";
    Engine::Runtime::Reset();
    Engine::RegisterUiTypes();
    w = window->Width();
    h = window->Height();
    Engine::UiSystem::Get().SetScreenSize(w, h);
  }
  void TearDown() override { Engine::Runtime::Reset(); }

  // Clears, draws the UI and reads the frame back (bottom row first); saved as a PNG
  // when ZELVAN_SCREENSHOT_DIR is set, to look at.
  std::vector<uint8_t> DrawUi(const char* shot = nullptr) {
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

  static inline Engine::Window* window = nullptr;
  static inline Engine::UiRenderer* renderer = nullptr;
  int w = 0, h = 0;
};

}  // namespace TestSupport
