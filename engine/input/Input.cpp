/*
 * Turns SDL events into one shared State that game code polls, and passes pointer and text events
 * on to the installed receiver as they arrive. Held state persists across frames, while edges,
 * scroll and ended touches last until the next BeginFrame, so that call has to come before the
 * frame's events are fed in. A focused text field gets keyboard events first, and those it takes
 * do not reach the key arrays. Mouse and touch positions become y-up viewport pixels before they
 * are stored or forwarded.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Application.h"

namespace Engine {
namespace {

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
constexpr float kStickDeadZone = 0.15f;

struct State {
  // keys is the held level, down and up are edges. A press and release within one frame sets both
  // edges although keys ends up false.
  std::array<bool, kKeys> keys{}, down{}, up{};
  Vector2 mouse;
  std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 scroll;
  std::vector<Touch> touches;
  SDL_GameController* pad = nullptr;
  // SDL gives no device the id -1, so axis and button events are dropped while no pad is open.
  SDL_JoystickID padId = -1;
  Vector2 stickRaw;
  bool stickOverride = false;
  Vector2 stickTest;
  std::array<bool, kPadButtons> padHeld{}, padDown{};
  bool viewportSet = false;
  int vx = 0, vy = 0, vw = 0, vh = 0;
  bool forward = true;
  bool sdlReady = false;  // text input and controllers set up once video is up
  bool textInput = false;
  // Identity of the field last seen by UpdateTextInput. It is only compared, never dereferenced.
  const void* focused = nullptr;
  InputReceiver* receiver = nullptr;
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
State& S() {
  static State s;
  return s;
}

KeyCode FromScancode(SDL_Scancode sc) {
  // Mapping by offset needs both enums to list these keys consecutively: the scancode of C is that
  // of A plus 2, and KeyCode::A plus 2 is KeyCode::C.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  // SDL places 0 after 9 while KeyCode places Alpha0 before Alpha1, so 0 cannot join this range
  // and has its own case below.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // the Android back key arrives as AC Back
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

// Returns -1 for a button without a GamepadButton, such as a stick click; the caller has to test
// for it before indexing.
int FromPadButton(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(GamepadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(GamepadButton::B);
    case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(GamepadButton::X);
    case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(GamepadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(GamepadButton::Back);
    case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(GamepadButton::DPadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(GamepadButton::DPadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(GamepadButton::DPadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(GamepadButton::DPadRight);
    default: return -1;
  }
}

// Drawable pixels of a window (y up), or the UI screen when there is no window.
void DrawableOf(uint32_t windowId, int& ww, int& wh, int& dw, int& dh) {
  // Id 0 and ids SDL does not know give no window. The screen size then fills both pairs, which
  // makes the scale in FromWindow 1.
  SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  if (w) {
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
      dw = ww;
      dh = wh;
    }
  } else {
    ww = dw = std::max(1, Application::screenWidth);
    wh = dh = std::max(1, Application::screenHeight);
  }
}

// Window coordinates (top-left origin, points) to UI screen pixels.
Vector2 FromWindow(uint32_t windowId, float x, float y) {
  int ww, wh, dw, dh;
  DrawableOf(windowId, ww, wh, dw, dh);
  float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  // The flip comes before the scaling because y is still in window points. In an 800x600 window
  // with a 1600x1200 drawable, (100, 50) becomes (200, 1100); a viewport at (0, 100) then makes it
  // (200, 1000). Nothing is clamped, so points left of or below the viewport come out negative.
  Vector2 p{x * sx, (static_cast<float>(wh) - y) * sy};
  const State& s = S();
  if (s.viewportSet) p -= Vector2{static_cast<float>(s.vx), static_cast<float>(s.vy)};
  return p;
}

// SDL finger coordinates run from 0 to 1 from the top left, so they scale by the drawable
// directly: (0.25, 0.25) on 1600x1200 gives (400, 900) before the viewport offset.
Vector2 FromTouch(uint32_t windowId, float nx, float ny) {
  int ww, wh, dw, dh;
  DrawableOf(windowId, ww, wh, dw, dh);
  Vector2 p{nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh)};
  const State& s = S();
  if (s.viewportSet) p -= Vector2{static_cast<float>(s.vx), static_cast<float>(s.vy)};
  return p;
}

void SetKey(KeyCode k, bool pressed) {
  // Unmapped scancodes arrive as None; storing them would make anyKey report a key that GetKey
  // cannot name.
  if (k == KeyCode::None) return;
  State& s = S();
  size_t i = static_cast<size_t>(k);
  // Edges are taken against the old held value, so keys[i] is written last. Setting the same state
  // again adds no edge.
  if (pressed && !s.keys[i]) s.down[i] = true;
  if (!pressed && s.keys[i]) s.up[i] = true;
  s.keys[i] = pressed;
}

// Keys go through SetKey so that game code sees an up edge for each. The left button also sends
// PointerUp at the last mouse position, so the receiver is not left with an open press.
void ReleaseEverything() {
  State& s = S();
  for (size_t i = 0; i < kKeys; ++i)
    if (s.keys[i]) SetKey(static_cast<KeyCode>(i), false);
  for (size_t b = 0; b < 3; ++b)
    if (s.mouseHeld[b]) {
      s.mouseHeld[b] = false;
      s.mouseUp[b] = true;
      if (b == 0 && s.forward && s.receiver) s.receiver->PointerUp(s.mouse, -1);
    }
}

// Keys an input field takes for itself while it is focused.
bool EditKey(const SDL_KeyboardEvent& k) {
  // Returns true for the release as well as the press, so a claimed key stays out of the game's
  // key state on both.
  InputReceiver* r = S().receiver;
  if (!r || !r->FocusedTextField()) return false;
  switch (k.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE:
      if (k.state == SDL_PRESSED) r->EditText(InputReceiver::TextEdit::Backspace, "");
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_ESCAPE:
      // Repeats are ignored here, unlike for Backspace, so holding the key finishes the field
      // once.
      if (k.state == SDL_PRESSED && !k.repeat) r->EditText(InputReceiver::TextEdit::Finish, "");
      return true;
    default: return false;
  }
}

void UpdateTextInput() {
  State& s = S();
  // Headless runs stop here, before any call that needs SDL video. BeginFrame calls this each
  // frame, so setup happens on the first frame after video comes up.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (!s.sdlReady) {
    // Set before the gamepad attempt, so a failure is logged once and not retried each frame.
    s.sdlReady = true;
    // Desktop SDL starts with text input on; keep the IME away until a field wants it.
    SDL_StopTextInput();
    s.textInput = false;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Log::Warning(Cat("Gamepads unavailable: ", SDL_GetError()));
  }
  const void* f = s.receiver ? s.receiver->FocusedTextField() : nullptr;
  // textInput mirrors what SDL was last told, so start and stop are called only when focus appears
  // or disappears, not when it moves between fields.
  if (f && !s.textInput) {
    SDL_StartTextInput();
    s.textInput = true;
  } else if (!f && s.textInput) {
    SDL_StopTextInput();
    s.textInput = false;
  }
  Vector2 corner, size;
  // A non-null f implies a receiver, so the call through it is covered. The rect is asked for once
  // per focus change; a field that moves while focused does not send a new one.
  if (f && f != s.focused && s.receiver->FocusedTextRect(corner, size)) {
    // Where the IME puts its candidate list: under the field (window coordinates; the
    // drawable and the window match outside high-density screens).
    float screenHeight = static_cast<float>(std::max(1, Application::screenHeight));
    // SDL wants the top edge measured downward: with a screen height of 1080, a corner at y 100
    // and a height of 40 give 940.
    SDL_Rect area{static_cast<int>(corner.x) + s.vx, static_cast<int>(screenHeight - (corner.y + size.y)),
                  static_cast<int>(size.x), static_cast<int>(size.y)};
    SDL_SetTextInputRect(&area);
  }
  s.focused = f;
}

}  // namespace

void Input::SetReceiver(InputReceiver* receiver) {
  State& s = S();
  s.receiver = receiver;
  // Makes UpdateTextInput treat the new receiver's field as newly focused even if its identity
  // equals the old one.
  s.focused = nullptr;
}

void Input::BeginFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.padDown.fill(false);
  s.scroll = {};
  // An ended touch stays readable for the frame in which the finger lifted and is removed here.
  // The others fall back to Stationary until a motion event changes them.
  std::erase_if(s.touches,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  UpdateTextInput();
}

// Applies to events handled from now on; the stored mouse and touch positions are not converted
// again.
void Input::SetViewport(int x, int y, int width, int height) {
  State& s = S();
  s.viewportSet = true;
  s.vx = x;
  s.vy = y;
  s.vw = width;
  s.vh = height;
}

void Input::HandleSdlEvent(const SDL_Event& e) {
  State& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The field is asked before repeats are dropped, so a held Backspace keeps deleting while
      // game keys see only the first press.
      if (EditKey(e.key)) break;
      if (e.key.repeat) break;
      SetKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      if (s.receiver && s.receiver->FocusedTextField())
        s.receiver->EditText(InputReceiver::TextEdit::Append, e.text.text);
      break;
    case SDL_TEXTEDITING:
      if (s.receiver && s.receiver->FocusedTextField())
        s.receiver->EditText(InputReceiver::TextEdit::Compose, e.edit.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as touches
      s.mouse = FromWindow(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (s.forward && s.receiver) s.receiver->PointerMove(s.mouse, -1);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can synthesise mouse events from touches. Without this check one finger would press
      // twice, as pointer -1 and under its own id.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) break;
      bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
      s.mouse = FromWindow(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      size_t i = static_cast<size_t>(b);
      if (pressed && !s.mouseHeld[i]) s.mouseDown[i] = true;
      if (!pressed && s.mouseHeld[i]) s.mouseUp[i] = true;
      s.mouseHeld[i] = pressed;
      // Only the left button acts as a UI pointer; right and middle are available by polling
      // alone.
      if (b == 0 && s.forward && s.receiver) {
        if (pressed) s.receiver->PointerDown(s.mouse, -1);
        else s.receiver->PointerUp(s.mouse, -1);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Wheel events within a frame add up for polling, while the receiver gets each step
      // separately.
      s.scroll += Vector2{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
      if (s.forward && s.receiver)
        s.receiver->Scroll(s.mouse, {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mask keeps the low 31 bits, so the result is never negative: 0x80000005 becomes 5.
      int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);  // negative ids are the mouse's
      Vector2 p = FromTouch(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
      // Ended touches are skipped in the search, so a finger id reused within the same frame finds
      // its new touch. Motion or release without a match is ignored.
      Touch* t = nullptr;
      for (Touch& x : s.touches)
        if (x.fingerId == id && x.phase != TouchPhase::Ended) t = &x;
      if (e.type == SDL_FINGERDOWN) {
        s.touches.push_back({id, p, {}, TouchPhase::Began});
        if (s.forward && s.receiver) s.receiver->PointerDown(p, id);
      } else if (t) {
        // Adds up over the frame: moves from x 100 to 110 and then to 125 leave a delta of 25.
        t->deltaPosition += p - t->position;
        t->position = p;
        if (e.type == SDL_FINGERUP) {
          t->phase = TouchPhase::Ended;
          if (s.forward && s.receiver) s.receiver->PointerUp(p, id);
        } else {
          // Began survives motion in the same frame, so code polling once per frame still sees the
          // start. A release does replace it: a tap within one frame shows only as Ended.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
          if (s.forward && s.receiver) s.receiver->PointerMove(p, id);
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // One pad is used at a time; others that connect while it is open are ignored.
      if (!s.pad) {
        s.pad = SDL_GameControllerOpen(e.cdevice.which);
        if (s.pad) {
          // In the added event, which is a device index, but the later events carry an instance
          // id, so that id is looked up and kept for comparison.
          s.padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad));
          Log::Info(Cat("Gamepad connected: ", SDL_GameControllerName(s.pad) ? SDL_GameControllerName(s.pad) : "?"));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (s.pad && e.cdevice.which == s.padId) {
        SDL_GameControllerClose(s.pad);
        s.pad = nullptr;
        s.padId = -1;
        // No further events come from a removed pad, so a tilt or button held at that moment would
        // otherwise stay on.
        s.stickRaw = {};
        s.padHeld.fill(false);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which != s.padId) break;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.stickRaw.x = static_cast<float>(e.caxis.value) / 32767.0f;
      // SDL's y axis grows downward, hence the sign: -32767 becomes 1. The extreme -32768 lands
      // just beyond 1, which GetGamepadStick brings back to length 1.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) s.stickRaw.y = -static_cast<float>(e.caxis.value) / 32767.0f;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (e.cbutton.which != s.padId) break;
      int b = FromPadButton(e.cbutton.button);
      if (b < 0) break;
      bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (pressed && !s.padHeld[static_cast<size_t>(b)]) s.padDown[static_cast<size_t>(b)] = true;
      s.padHeld[static_cast<size_t>(b)] = pressed;
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys released while another window had the focus never arrive: drop them.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
      break;
    default: break;
  }
}

// The range test runs before the index, so None, Count and anything above read as false.
bool Input::GetKey(KeyCode k) { return k != KeyCode::None && k < KeyCode::Count && S().keys[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) {
  return k != KeyCode::None && k < KeyCode::Count && S().down[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode k) { return k != KeyCode::None && k < KeyCode::Count && S().up[static_cast<size_t>(k)]; }
// Looks at held keyboard keys only; mouse and gamepad buttons do not count.
bool Input::anyKey() {
  for (bool k : S().keys)
    if (k) return true;
  return false;
}

Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[static_cast<size_t>(b)]; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  // A bad index is logged and yields a default Touch, whose phase is Began, so callers should stay
  // below touchCount().
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Log::Error(Cat("Input::GetTouch(", index, "): only ", t.size(), " touches"));
    return {};
  }
  return t[static_cast<size_t>(index)];
}

bool Input::gamepadConnected() { return S().pad != nullptr; }

Vector2 Input::GetGamepadStick() {
  const State& s = S();
  Vector2 v = s.stickOverride ? s.stickTest : s.stickRaw;
  float m = v.magnitude();
  if (m < kStickDeadZone) return {};
  // Only lengths above 1 are scaled down: (1, 1) becomes about (0.707, 0.707), while (0.5, 0)
  // passes as it is.
  return m > 1 ? v / m : v;
}

bool Input::GetGamepadButton(GamepadButton b) {
  return b < GamepadButton::Count && S().padHeld[static_cast<size_t>(b)];
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
  return b < GamepadButton::Count && S().padDown[static_cast<size_t>(b)];
}

// Covers presses, moves and the wheel; text and edit keys still reach the receiver.
void Input::SetForwardPointerEvents(bool on) { S().forward = on; }

// Takes the same path as a real key, so edges appear too. Call it after BeginFrame, which would
// clear them.
void Input::SetKeyForTests(KeyCode key, bool down) { SetKey(key, down); }

void Input::SetGamepadStickForTests(Vector2 stick) {
  State& s = S();
  // Stays on until Reset, so a test stick of (0, 0) also hides the real one.
  s.stickOverride = true;
  s.stickTest = stick;
}

// Clears state without up edges or PointerUp calls. The receiver, viewport, forwarding flag, open
// pad and mouse position stay as they were.
void Input::Reset() {
  State& s = S();
  s.keys.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.mouseHeld.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.touches.clear();
  s.stickRaw = s.stickTest = {};
  s.stickOverride = false;
  s.padHeld.fill(false);
  s.padDown.fill(false);
  s.scroll = {};
}

}  // namespace Engine
