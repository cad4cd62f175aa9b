#pragma once
// The UI's side of input: presses go to the event system, text to the focused
// input field. Input stays below the UI and sees only this receiver.
#include "engine/input/Input.h"

namespace Engine {

class UiInput final : public InputReceiver {
 public:
  void PointerDown(Vector2 screen, int pointerId) override;
  void PointerMove(Vector2 screen, int pointerId) override;
  void PointerUp(Vector2 screen, int pointerId) override;
  void Scroll(Vector2 screen, Vector2 delta) override;
  const void* FocusedTextField() override;
  bool FocusedTextRect(Vector2& corner, Vector2& size) override;
  void EditText(TextEdit edit, const char* text) override;
};

}  // namespace Engine
