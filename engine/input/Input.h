#pragma once
// Keyboard, mouse, touches and gamepads, fed by the runner from SDL events.
//
// Each frame the runner calls, in this order:
//   Input::BeginFrame();                       // ends last frame's key-down/up edges
//   while (SDL_PollEvent(&e)) { window.HandleEvent(e); Input::HandleSdlEvent(e); }
//   Runtime::Get().Frame(dt);                  // game code reads Input here
// Pointer presses go straight on to the receiver the UI installs (the mouse as
// pointer -1, touches by finger id) in the UI's screen space: pixels from the
// bottom-left of the viewport set with SetViewport. While the receiver has a focused
// text field, SDL text input is on (IME text arrives there) and Return, Backspace and
// Escape edit the field. Input sits below the UI: it knows the receiver only.
//
// Headless runs and tests set keys and the stick directly; nothing here needs SDL
// to be initialised.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace Engine {

enum class KeyCode : uint16_t {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  Delete,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

enum class GamepadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // UI screen pixels, y up
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// What the UI takes from input. Screen positions are UI pixels, y up.
class InputReceiver {
 public:
  enum class TextEdit { Append, Compose, Backspace, Finish };
  virtual ~InputReceiver() = default;
  virtual void PointerDown(Vector2 screen, int pointerId) = 0;
  virtual void PointerMove(Vector2 screen, int pointerId) = 0;
  virtual void PointerUp(Vector2 screen, int pointerId) = 0;
  virtual void Scroll(Vector2 screen, Vector2 delta) = 0;
  // The focused text field (any identity that changes when the focus moves), or null.
  virtual const void* FocusedTextField() = 0;
  // The focused field's rect in UI pixels (bottom-left corner and size); false when
  // it has none.
  virtual bool FocusedTextRect(Vector2& corner, Vector2& size) = 0;
  virtual void EditText(TextEdit edit, const char* text) = 0;
};

class Input {
 public:
  // The UI's receiver (null: presses and text go nowhere). Not owned.
  static void SetReceiver(InputReceiver* receiver);
  static void BeginFrame();
  static void HandleSdlEvent(const SDL_Event& event);
  // The part of the drawable (pixels from the bottom-left) the game and its UI are
  // drawn in; pointer positions are reported relative to it. Defaults to the whole
  // UI screen.
  static void SetViewport(int x, int y, int width, int height);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // pressed this frame
  static bool GetKeyUp(KeyCode key);    // released this frame
  static bool anyKey();

  static Vector2 mousePosition();
  static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);

  static bool gamepadConnected();
  // Left stick, -1..1 per axis, y up, with a small dead zone against drift.
  static Vector2 GetGamepadStick();
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);

  // Whether presses are handed to the UI event system (on by default).
  static void SetForwardPointerEvents(bool on);

  // ---- headless runs and tests ----
  static void SetKeyForTests(KeyCode key, bool down);
  static void SetGamepadStickForTests(Vector2 stick);
  // Forgets every key, button, touch and stick.
  static void Reset();
};

}  // namespace Engine
