/*
 * Turns a finger, the keyboard and the gamepad stick into one direction. A press claims the stick
 * for its pointer id and runs on into the drag code, which measures the offset from the
 * background's centre, shapes it and moves the handle. The result stays in pointer_ between
 * events, while keys and gamepad are polled whenever Direction is called. Releasing the pointer
 * and disabling the component both end in Release.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {

// Opposite keys cancel out. W and D together give (1, 1), which Shape later cuts to about (0.71,
// 0.71).
Vector2 KeyVector() {
  Vector2 v;
  if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) v.x += 1;
  if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) v.x -= 1;
  if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) v.y += 1;
  if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) v.y -= 1;
  return v;
}

Vector2 ClampUnit(Vector2 v) {
  float m = v.magnitude();
  return m > 1 ? v / m : v;
}

}  // namespace

// Authored references win over the lookup by name. The background is resolved first because the
// handle is searched for beneath it before the joystick's own children are tried.
void Joystick::Awake() {
  if (!background)
    if (Transform* t = transform()->Find("Background")) background = t->gameObject()->GetComponent<RectTransform>();
  if (!handle) {
    Transform* t = background ? background->transform()->Find("Handle") : nullptr;
    if (!t) t = transform()->Find("Handle");
    if (t) handle = t->gameObject()->GetComponent<RectTransform>();
  }
  if (!GetComponent<Graphic>())
    Log::Warning(Cat("Joystick on '", gameObject()->name(),
                     "' has no Image: presses cannot reach it (a transparent one will do)"));
  if (!background) Log::Warning(Cat("Joystick on '", gameObject()->name(), "' has no child 'Background'"));
  Release();
}

void Joystick::OnDisable() { Release(); }

// The unused axis is dropped before clamping: with Horizontal, (3, 4) becomes (3, 0) and then (1,
// 0), where the reverse order would give 0.6. A length equal to deadZone passes.
Vector2 Joystick::Shape(Vector2 raw) const {
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0;
  raw = ClampUnit(raw);
  return raw.magnitude() < deadZone ? Vector2{} : raw;
}

// On equal lengths the earlier source stays: pointer, then keys, then gamepad.
Vector2 Joystick::Direction() const {
  Vector2 best = pointer_;
  if (useKeys) {
    Vector2 k = Shape(KeyVector());
    if (k.sqrMagnitude() > best.sqrMagnitude()) best = k;
  }
  if (useGamepad) {
    Vector2 g = Shape(Input::GetGamepadStick());
    if (g.sqrMagnitude() > best.sqrMagnitude()) best = g;
  }
  return best;
}

void Joystick::SetInputForTests(Vector2 value) {
  pointer_ = Shape(value);
  // Taken from the raw value, so an input inside the dead zone still counts as pressed.
  pressed_ = value.sqrMagnitude() > 0;
  PlaceHandle();
}

void Joystick::OnPointerDown(PointerEventData& e) {
  if (pressed_ && e.pointerId != pointerId_) return;  // one finger steers
  RectTransform* bg = background.get();
  pressed_ = true;
  pointerId_ = e.pointerId;
  if (bg && joystickType == JoystickType::Floating) {
    Vector2 local;
    RectTransform* parent = bg->parentRect();
    // The background's pivot (its centre) goes where the finger went down.
    if (parent && parent->ScreenPointToLocal(e.position, local)) bg->anchoredPosition = local - bg->anchorReference();
    bg->gameObject()->SetActive(true);
  }
  // Runs after the background has moved, so the offset is measured from its new place.
  OnDrag(e);
}

void Joystick::OnDrag(PointerEventData& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  RectTransform* bg = background.get();
  if (!bg) return;
  Vector2 local;
  if (!bg->ScreenPointToLocal(e.position, local)) return;
  Rect r = bg->rect();
  Vector2 offset = local - r.center();
  Vector2 radius = r.size() * 0.5f * handleRange;
  // With a background 200 wide and handleRange 1, an offset of 50 gives 0.5. A zero radius gives 0
  // instead of a division by zero.
  Vector2 raw{radius.x > 0 ? offset.x / radius.x : 0, radius.y > 0 ? offset.y / radius.y : 0};
  pointer_ = Shape(raw);
  PlaceHandle();
}

void Joystick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != pointerId_) return;
  Release();
}

// pointer_ must be cleared before PlaceHandle, which reads it to recentre the handle.
void Joystick::Release() {
  pressed_ = false;
  pointer_ = {};
  PlaceHandle();
  if (RectTransform* bg = background.get(); bg && joystickType == JoystickType::Floating)
    bg->gameObject()->SetActive(false);
}

void Joystick::PlaceHandle() {
  RectTransform* h = handle.get();
  RectTransform* bg = background.get();
  if (!h || !bg) return;
  Vector2 radius = bg->rect().size() * 0.5f * handleRange;
  // The handle is shown where the output points, at most the range away.
  h->anchoredPosition = {pointer_.x * radius.x, pointer_.y * radius.y};
}

void RegisterInputTypes() {
  Registry::Register<Joystick>("UI.Joystick")
      .Field("handleRange", &Joystick::handleRange)
      .Field("deadZone", &Joystick::deadZone)
      .Field("axisOptions", &Joystick::axisOptions)
      .Field("joystickType", &Joystick::joystickType)
      .Field("useKeys", &Joystick::useKeys)
      .Field("useGamepad", &Joystick::useGamepad)
      .Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle);
}

}  // namespace Engine
