/*
 * Gives UI tests a fixture with a known screen size and helpers that return ready objects. SetUp
 * starts the engine fixture, remembers the global screen size, registers the UI types and sets
 * 540x960; TearDown puts the size back. A test makes a canvas first, hangs rects under it, and may
 * change the screen at any point.
 */
#pragma once
// Builds small UI trees in code for the UI tests: a portrait canvas with the game's
// reference resolution and rect children placed by anchors.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/EngineFixture.h"

namespace UiTest {

class UiTestBase : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Saved before SetScreen below, so that TearDown restores the values from before the test.
    savedW_ = Engine::Application::screenWidth;
    savedH_ = Engine::Application::screenHeight;
    // Comes before the test body, since scene files name UI components by their registered types.
    Engine::RegisterUiTypes();
    SetScreen(540, 960);
  }
  void TearDown() override {
    EngineTest::TearDown();
    Engine::Application::screenWidth = savedW_;
    Engine::Application::screenHeight = savedH_;
  }
  static void SetScreen(int w, int h) { Engine::UiSystem::Get().SetScreenSize(w, h); }

  static Engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    auto* go = Engine::GameObject::Create(name);
    go->AddComponent<Engine::RectTransform>();
    go->AddComponent<Engine::CanvasScaler>();
    go->AddComponent<Engine::Canvas>()->sortingOrder = sortingOrder;
    return go;
  }
  // A rect under parent; sizes and positions in canvas units.
  static Engine::GameObject* MakeRect(const std::string& name, Engine::GameObject* parent, Engine::Vector2 anchorMin,
                                      Engine::Vector2 anchorMax, Engine::Vector2 sizeDelta,
                                      Engine::Vector2 position = {}, Engine::Vector2 pivot = {0.5f, 0.5f}) {
    auto* go = Engine::GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<Engine::RectTransform>();
    // Plain fields are set one by one; the rect follows from all five together, so none should be
    // read as final before the last is set.
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = sizeDelta;
    rt->anchoredPosition = position;
    rt->pivot = pivot;
    return go;
  }
  static Engine::Image* AddImage(Engine::GameObject* go, Engine::Color c = Engine::Color::white()) {
    auto* img = go->AddComponent<Engine::Image>();
    img->color = c;
    return img;
  }
  // The result is in screen pixels, so it can be passed straight to the injected pointer events.
  // It goes stale once the screen or layout changes.
  static Engine::Vector2 Centre(Engine::GameObject* go) {
    return go->GetComponent<Engine::RectTransform>()->screenRect().center();
  }

 private:
  int savedW_ = 0, savedH_ = 0;
};

}  // namespace UiTest
