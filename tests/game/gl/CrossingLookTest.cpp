// A crossing in the real window (Xvfb + Mesa under CTest), the level driven headless
// as the game tests drive it: after the player built and passed the first level's
// bridge, the window shows its steps and its decoration in the player's colour and
// the neighbouring bridge's decoration still white.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/ui/Joystick.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/render/Window.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/bricks/Arena.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "game/core/GameManager.h"
#include "game/passables/CharacterPassableHandler.h"
#include "tests/game/GameFixture.h"

using namespace Engine;

namespace {

class CrossingLookTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    WindowSettings settings;
    settings.width = 540;
    settings.height = 960;
    window = Window::Open(settings);
    if (!window) GTEST_SKIP() << "no window could be opened on this display";
    auto device = GlRenderDevice::Create();
    ASSERT_TRUE(device);
    RenderSystem::Get().AttachWindow(window.get(), std::move(device));
  }
  void TearDown() override {
    if (window) RenderSystem::Get().DetachWindow();
    window.reset();
    GameTest::TearDown();
  }
  void Frame() {
    window->PumpEvents();
    rt().Frame(1.0f / 60);
  }
  // The colour drawn at a world point, without its lighting (shares of r and g).
  Vector2 ChromaAt(Vector3 world) const {
    Vector3 v = Camera::main()->WorldToViewportPoint(world);
    EXPECT_TRUE(v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f && v.z > 0) << "out of the picture";
    v.x = std::clamp(v.x, 0.02f, 0.98f);
    v.y = std::clamp(v.y, 0.02f, 0.98f);
    RenderTarget t = window->Viewport();
    int cx = t.x + static_cast<int>(v.x * static_cast<float>(t.width));
    int cy = t.y + static_cast<int>(v.y * static_cast<float>(t.height));
    float r = 0, g = 0, b = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 2; x <= cx + 2; ++x) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        r += p[0], g += p[1], b += p[2];
      }
    float s = r + g + b;
    return s > 0 ? Vector2(r / s, g / s) : Vector2();
  }
  static Vector2 ChromaOf(Color c) {
    float s = c.r + c.g + c.b;
    return {c.r / s, c.g / s};
  }

  std::unique_ptr<Window> window;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(CrossingLookTest, APassedBridgeShowsItsStepsAndDecorationInThePassersColour) {
  ASSERT_TRUE(BootToLevel());
  rt().RunFrames(3);
  StartLevel();  // as the tap does: the in-game canvas and its joystick come on
  HoldOpponents();
  rt().RunFrames(2);
  auto* player =
      Runtime::FindObjectOfType<Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler>();
  auto* stick = Runtime::FindObjectOfType<Joystick>();
  ASSERT_TRUE(player && stick);
  auto* stage = player->GetComponent<Zelvan::Entity::Passables::CharacterPassableHandler>();
  Transform* crossings = dynamic_cast<Component*>(Arena::HolderAt(0))->transform()->Find("Crossings");
  ASSERT_NE(crossings, nullptr);
  Transform* bridge = crossings->Find("Bridge1");
  Transform* neighbour = crossings->Find("Bridge0");
  ASSERT_TRUE(bridge && neighbour);

  // Up the bridge from its approach with bricks enough, by the joystick.
  player->transform()->SetPosition(bridge->Find("AITargetPoints/Point2")->position());
  player->GetComponent<CharacterController>()->SyncPosition();
  player->AddHackyCollectible(14);
  rt().RunFrames(2);
  for (int f = 0; f < 900 && stage->stageIndex == 0; ++f) {
    float lateral = player->transform()->position().x - bridge->position().x;
    stick->SetInputForTests(Vector2(-lateral * 2, 1).normalized());
    Frame();
  }
  ASSERT_EQ(stage->stageIndex, 1);
  for (int f = 0; f < 40; ++f) {
    stick->SetInputForTests(Vector2(0, f < 20 ? 1.0f : 0.0f));
    Frame();
  }
  ASSERT_TRUE(window->ReadPixels(pixels, width, height));
  const char* dir = std::getenv("ZELVAN_SCREENSHOT_DIR");
  if (dir && *dir) window->SavePng((std::filesystem::path(dir) / "zelvan-passed-bridge.png").string());
  window->SwapBuffers();

  const Vector2 mine = ChromaOf(player->color());
  auto near = [](Vector2 a, Vector2 b) { return std::abs(a.x - b.x) < 0.05f && std::abs(a.y - b.y) < 0.05f; };
  for (const char* part : {"Step8/Tread", "Step10/Tread", "Decoration/GateFrame"}) {
    Transform* t = bridge->Find(part);
    ASSERT_NE(t, nullptr) << part;
    EXPECT_TRUE(near(ChromaAt(t->position() + Vector3(0, 0.14f, 0)), mine)) << part << " is not in the player's colour";
  }
  // The rails near their top ends, where the picture shows them.
  auto railTop = [](Transform* b, float side) { return b->TransformPoint(Vector3(side * 1.6f, 3.65f, 8.5f)); };
  EXPECT_TRUE(near(ChromaAt(railTop(bridge, -1)), mine)) << "the rail is not repainted";
  // The bridge beside it was not passed: its rail stays white.
  Vector2 other = ChromaAt(railTop(neighbour, -1));
  EXPECT_TRUE(near(other, {1.0f / 3, 1.0f / 3})) << other.x << ", " << other.y;
}

}  // namespace
