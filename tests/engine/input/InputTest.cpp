/*
 * Feeds hand-built SDL events straight into the static Input class and checks what comes out on
 * two sides: the key, mouse and touch state of the current frame, and the UI objects that the same
 * events reach. Most steps call Input::BeginFrame, hand events to Input::HandleSdlEvent and read
 * the state back before the next BeginFrame, because that call moves on states that last one
 * frame. Input is static and would carry held keys into the next test, so the fixture resets it on
 * both sides of a test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// Only the scancode is filled in and the keycode stays zero, so these tests rely on Input telling
// keys apart by scancode.
SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = sc;
  return e;
}

// Window coordinates: top-left origin. Without a window the UI screen is the window.
SDL_Event MouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL reports a touch position as a fraction of the window with y growing downwards, so y 0.25 is
// a quarter of the way down.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class InputTest : public UiTest::UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    UiTestBase::TearDown();
  }
};

TEST_F(InputTest, KeysReportDownAndUpForOneFrameAndIgnoreRepeats) {
  Input::BeginFrame();
  Input::HandleSdlEvent(Key(SDL_SCANCODE_ESCAPE, true));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::BeginFrame();
  // The event type is again SDL_KEYDOWN; only the repeat flag tells it from a new press. GetKey
  // stays true from the frame before.
  Input::HandleSdlEvent(Key(SDL_SCANCODE_ESCAPE, true, true));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "auto-repeat is not a new press";
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::HandleSdlEvent(Key(SDL_SCANCODE_ESCAPE, false));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Input::HandleSdlEvent(Key(SDL_SCANCODE_W, true));
  Input::HandleSdlEvent(Key(SDL_SCANCODE_F11, true));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::F11));
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up event for W is sent. The focus event alone has to release it, since the real key-up
  // would go to another window.
  Input::HandleSdlEvent(lost);
  EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "keys held when the window lost focus are released";
}

TEST_F(InputTest, MouseClicksReachUiButtonsWithTheYAxisFlipped) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Play", canvas, {0.5f, 0}, {0.5f, 0}, {400, 200}, {0, 200});  // near the bottom
  AddImage(go);
  int clicks = 0;
  go->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
  Vector2 c = Centre(go);  // y up
  // SDL counts y from the top and the UI from the bottom, so y is mirrored in the screen height of
  // 960: a centre at y 200 is clicked at window y 760.
  int wx = static_cast<int>(c.x), wy = 960 - static_cast<int>(c.y);
  Input::BeginFrame();
  Input::HandleSdlEvent(MouseButton(wx, wy, true));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_NEAR(Input::mousePosition().y, c.y, 1.0f);
  Input::HandleSdlEvent(MouseButton(wx, wy, false));
  EXPECT_EQ(clicks, 1);
  Input::HandleSdlEvent(MouseButton(wx, static_cast<int>(c.y), true));  // the unflipped spot is elsewhere
  Input::HandleSdlEvent(MouseButton(wx, static_cast<int>(c.y), false));
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndActAsPointers) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Play", canvas, {0, 0}, {1, 1}, {0, 0});
  AddImage(go);
  int clicks = 0;
  go->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });

  Input::BeginFrame();
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 11);
  // A quarter from the top is three quarters from the bottom: 960 * 0.75 = 720.
  EXPECT_NEAR(Input::GetTouch(0).position.y, 960 * 0.75f, 1e-3f);
  EXPECT_TRUE(EventSystem::Get().IsPointerDown(11));
  Input::BeginFrame();
  // With no new event, BeginFrame turns Began into Stationary; a motion event then changes it to
  // Moved within the same frame.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 11, 0.5f, 0.26f));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  Input::BeginFrame();
  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 11, 0.5f, 0.26f));
  // A lifted finger stays listed as Ended until the next BeginFrame, so code that polls once a
  // frame can still see it.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(clicks, 1);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::GetTouch(0);  // out of range: logged, not a crash
  EXPECT_TRUE(log.Contains("GetTouch"));
}

TEST_F(InputTest, TextInputEventsEditTheFocusedField) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Nick", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100});
  AddImage(go);
  auto* field = go->AddComponent<InputField>();
  std::string ended;
  field->onEndEdit.Subscribe([&](const std::string& s) { ended = s; });
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "李");
  Input::HandleSdlEvent(text);
  EXPECT_EQ(field->text(), "") << "nothing is typed into an unfocused field";

  EventSystem::InjectClick(Centre(go));
  Input::BeginFrame();
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  std::strcpy(edit.edit.text, "li");
  Input::HandleSdlEvent(edit);
  EXPECT_EQ(field->composition(), "li");
  // The committed character replaces the composition, which is kept apart from text() until then.
  Input::HandleSdlEvent(text);
  std::strcpy(text.text.text, "雷");
  Input::HandleSdlEvent(text);
  EXPECT_EQ(field->text(), "李雷");
  EXPECT_EQ(field->composition(), "");
  Input::HandleSdlEvent(Key(SDL_SCANCODE_BACKSPACE, true));
  // Backspace removes a whole character, which is three bytes of UTF-8 here, not one byte.
  EXPECT_EQ(field->text(), "李");
  Input::HandleSdlEvent(Key(SDL_SCANCODE_RETURN, true));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "李");
  EXPECT_FALSE(Input::GetKey(KeyCode::Return)) << "the field took the key";
}

}  // namespace
