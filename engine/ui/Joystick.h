#pragma once
// The on-screen joystick. It sits on a UI object whose rect is the touch area (give
// it an Image, transparent if need be, so presses hit it) with a child "Background"
// and, under it (or beside it), "Handle".
//
// A press in the area places the background there (floating) or keeps it where it is
// (fixed); dragging moves the handle. The output is
//   offset / (handleRange * background radius), clamped to the unit circle,
// and 0 while its length is below deadZone (above it the raw value passes). Release
// returns it to 0 and recentres the handle; a floating joystick hides its
// background until the next press. WASD and the arrow keys (±1 per axis) and the
// gamepad's left stick feed it too: the longest of pointer, keys and stick wins.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Joystick final : public Behaviour,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler,
                       public IInitializePotentialDragHandler {
 public:
  enum class AxisOptions : int { Both = 0, Horizontal = 1, Vertical = 2 };
  enum class JoystickType : int { Fixed = 0, Floating = 1 };

  float handleRange = 1;
  float deadZone = 0;
  AxisOptions axisOptions = AxisOptions::Both;
  JoystickType joystickType = JoystickType::Floating;
  bool useKeys = true;
  bool useGamepad = true;
  Handle<RectTransform> background;  // found by name when not authored
  Handle<RectTransform> handle;

  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  Vector2 Direction() const;
  // The pointer part alone.
  Vector2 pointerInput() const { return pointer_; }
  bool pressed() const { return pressed_; }

  // Sets the pointer part as a drag would (clamped to the unit circle); zero releases.
  void SetInputForTests(Vector2 value);

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 private:
  Vector2 Shape(Vector2 raw) const;
  void Release();
  void PlaceHandle();
  Vector2 pointer_;
  bool pressed_ = false;
  int pointerId_ = 0;
};

// Registers "UI.Joystick" (the on-screen input widgets) for scene files.
void RegisterInputTypes();

}  // namespace Engine
