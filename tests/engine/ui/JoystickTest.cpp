/*
 * Puts one joystick over the lower part of a half-scale screen and checks the direction it reports
 * for injected touches, keys and a gamepad stick. A drag is read as a fraction of the background's
 * radius, and the longest input of the moment wins, which is why the static Input state is reset
 * around each test. A drag needs a press first, and the finger that pressed keeps the stick until
 * it lifts.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

class JoystickTest : public UiTest::UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    RegisterInputTypes();
    Input::Reset();
    SetScreen(540, 960);  // scale 0.5: the background's radius of 150 units is 75 px
    GameObject* canvas = MakeCanvas("Canvas");
    // Covers the full width and the lower 60 percent, 540x576 px, so the presses in the tests stay
    // under y = 576. Its image has alpha 0 but still takes them.
    area = MakeRect("Joystick", canvas, {0, 0}, {1, 0.6f}, {0, 0});
    AddImage(area, {1, 1, 1, 0});
    GameObject* bg = MakeRect("Background", area, {0, 0}, {0, 0}, {300, 300});
    AddImage(bg);
    GameObject* handle = MakeRect("Handle", bg, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    AddImage(handle);
    // Added once Background and Handle exist below it; it finds both itself, since nothing here
    // sets stick->background or stick->handle.
    stick = area->AddComponent<Joystick>();
  }
  void TearDown() override {
    Input::Reset();
    UiTestBase::TearDown();
  }
  GameObject* Background() { return stick->background->gameObject(); }
  GameObject* area = nullptr;
  Joystick* stick = nullptr;
  const float radiusPx = 75;
};

TEST_F(JoystickTest, FloatsToThePressAndReadsTheDragAsAFractionOfItsRange) {
  EXPECT_FALSE(Background()->activeSelf()) << "hidden until pressed";
  Vector2 press{200, 300};
  EventSystem::InjectPointerDown(press, 0);
  EXPECT_TRUE(Background()->activeSelf());
  Vector2 centre = stick->background->screenRect().center();
  // The background was anchored to the area's corner, so its centre can match the press only if
  // the stick moved it there.
  EXPECT_NEAR(centre.x, press.x, 1e-3f);
  EXPECT_NEAR(centre.y, press.y, 1e-3f);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);

  EventSystem::InjectPointerMove(press + Vector2{radiusPx * 0.5f, 0}, 0);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0, 1e-4f);
  // The handle shows the deflection: half the radius to the right.
  EXPECT_NEAR(stick->handle->screenRect().center().x - press.x, radiusPx * 0.5f, 1e-3f);

  EventSystem::InjectPointerMove(press + Vector2{0, -radiusPx * 3}, 0);  // far past the rim
  EXPECT_NEAR(stick->Vertical(), -1, 1e-4f);
  EXPECT_NEAR(stick->Horizontal(), 0, 1e-4f);

  EventSystem::InjectPointerUp(press + Vector2{0, -radiusPx * 3}, 0);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0);
  EXPECT_FALSE(Background()->activeSelf());
  EXPECT_FLOAT_EQ(stick->handle->anchoredPosition.x, 0);
}

TEST_F(JoystickTest, PushesUnderTheDeadZoneReadZeroAndAboveItPassRaw) {
  stick->deadZone = 0.2f;
  Vector2 press{270, 200};
  EventSystem::InjectPointerDown(press, 0);
  EventSystem::InjectPointerMove(press + Vector2{radiusPx * 0.15f, 0}, 0);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
  EventSystem::InjectPointerMove(press + Vector2{radiusPx * 0.3f, 0}, 0);
  // 0.3 comes back as it is, not stretched from the edge of the dead zone, which would give (0.3 -
  // 0.2) / 0.8 = 0.125.
  EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-4f);
  EventSystem::InjectPointerUp(press, 0);
}

TEST_F(JoystickTest, HandleRangeScalesTheDragNeededForFullDeflection) {
  stick->handleRange = 2;
  Vector2 press{270, 200};
  EventSystem::InjectPointerDown(press, 0);
  // Full deflection now takes 2 x 75 = 150 px, so 75 px on each axis read 0.5. The length is 0.71,
  // short of the rim, so nothing is clamped; at a range of 1 both axes would be cut to 0.71.
  EventSystem::InjectPointerMove(press + Vector2{radiusPx, radiusPx}, 0);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
  EventSystem::InjectPointerUp(press, 0);
}

TEST_F(JoystickTest, KeysAndTheGamepadFeedItAndTheLongestInputWins) {
  Input::SetKeyForTests(KeyCode::D, true);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
  Input::SetKeyForTests(KeyCode::D, false);
  Input::SetKeyForTests(KeyCode::LeftArrow, true);
  EXPECT_FLOAT_EQ(stick->Horizontal(), -1);
  Input::SetKeyForTests(KeyCode::W, true);
  // Left and W add up to (-1, 1), which has length 1.41 and is brought back to 1.
  EXPECT_NEAR(stick->Direction().magnitude(), 1, 1e-5f) << "diagonals stay on the unit circle";
  Input::SetKeyForTests(KeyCode::LeftArrow, false);
  Input::SetKeyForTests(KeyCode::W, false);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0);

  Input::SetGamepadStickForTests({0.3f, 0.4f});
  EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), 0.4f, 1e-5f);
  // A stronger drag beats the stick; a weaker one does not.
  stick->SetInputForTests({-0.8f, 0});
  // Lengths are compared and one input is taken whole, never a sum: 0.8 beats the stick's 0.5,
  // which in turn beats 0.2.
  EXPECT_NEAR(stick->Horizontal(), -0.8f, 1e-5f);
  stick->SetInputForTests({-0.2f, 0});
  EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-5f);
  Input::SetGamepadStickForTests({0.05f, 0.05f});  // under the stick's own dead zone: drift
  // The 0.2 drag would win over a drift of length 0.07 anyway; it is the zero after the drag is
  // cleared that proves the drift is dropped.
  EXPECT_NEAR(stick->Horizontal(), -0.2f, 1e-5f);
  stick->SetInputForTests({});
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
}

TEST_F(JoystickTest, AxisOptionsKeepOneAxisAndASecondFingerDoesNotSteal) {
  stick->axisOptions = Joystick::AxisOptions::Horizontal;
  Vector2 press{270, 200};
  EventSystem::InjectPointerDown(press, 0);
  EventSystem::InjectPointerMove(press + Vector2{radiusPx * 0.5f, radiusPx * 0.5f}, 0);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0);
  // Another pointer id presses and lifts in the same area. Neither event may move or reset the
  // stick, as finger 0 still holds it.
  EventSystem::InjectPointerDown({100, 100}, 1);
  EventSystem::InjectPointerUp({100, 100}, 1);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EventSystem::InjectPointerUp(press, 0);
}

TEST_F(JoystickTest, AuthoredJoystickFindsItsPartsByName) {
  WriteAsset("scenes/Pad.json", R"({"name":"Pad","objects":[
    {"name":"Canvas","components":[{"type":"UI.RectTransform"},{"type":"UI.Canvas"},{"type":"UI.CanvasScaler"}],
     "children":[{"name":"Joystick","components":[
        {"type":"UI.RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
        {"type":"UI.Image","color":[1,1,1,0]},
        {"type":"UI.Joystick","deadZone":0.1,"joystickType":0}],
       "children":[{"name":"Background","components":[
          {"type":"UI.RectTransform","anchorMin":[0.5,0.2],"anchorMax":[0.5,0.2],"sizeDelta":[300,300]},
          {"type":"UI.Image","sprite":"builtin:Circle"}],
        "children":[{"name":"Handle","components":[
          {"type":"UI.RectTransform","sizeDelta":[120,120]},{"type":"UI.Image","sprite":"builtin:Circle"}]}]}]}]}]})");
  SceneManager::SetBuildList({{"Pad", "scenes/Pad.json"}});
  SceneManager::LoadScene("Pad");
  rt().Frame(1.0f / 60);
  auto* pad = Runtime::FindObjectOfType<Joystick>();
  ASSERT_NE(pad, nullptr);
  ASSERT_TRUE(pad->background);
  ASSERT_TRUE(pad->handle);
  EXPECT_TRUE(pad->background->gameObject()->activeSelf()) << "a fixed joystick stays shown";
  Vector2 centre = pad->background->screenRect().center();
  EventSystem::InjectPointerDown(centre + Vector2{0, 40}, 5);  // a fixed one does not move to the press
  EXPECT_NEAR(pad->background->screenRect().center().y, centre.y, 1e-3f);
  // 40 px of a 75 px radius is 0.53, well above the dead zone of 0.1. A press off the centre
  // counts at once, without a move.
  EXPECT_NEAR(pad->Vertical(), 40 / radiusPx, 1e-3f);
  EventSystem::InjectPointerUp(centre, 5);
  EXPECT_FLOAT_EQ(pad->Vertical(), 0);
}

}  // namespace
