#include "engine/ui/UiInput.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void UiInput::PointerDown(Vector2 screen, int pointerId) { EventSystem::InjectPointerDown(screen, pointerId); }
void UiInput::PointerMove(Vector2 screen, int pointerId) { EventSystem::InjectPointerMove(screen, pointerId); }
void UiInput::PointerUp(Vector2 screen, int pointerId) { EventSystem::InjectPointerUp(screen, pointerId); }
void UiInput::Scroll(Vector2 screen, Vector2 delta) { EventSystem::InjectScroll(screen, delta); }

const void* UiInput::FocusedTextField() { return InputField::Focused(); }

bool UiInput::FocusedTextRect(Vector2& corner, Vector2& size) {
  InputField* f = InputField::Focused();
  auto* rt = f ? f->GetComponent<RectTransform>() : nullptr;
  if (!rt) return false;
  Rect r = rt->screenRect();
  corner = r.min();
  size = r.size();
  return true;
}

void UiInput::EditText(TextEdit edit, const char* text) {
  InputField* f = InputField::Focused();
  if (!f) return;
  switch (edit) {
    case TextEdit::Append: f->AppendText(text); break;
    case TextEdit::Compose: f->SetComposition(text); break;
    case TextEdit::Backspace: f->Backspace(); break;
    case TextEdit::Finish: f->DeactivateInputField(); break;
  }
}

}  // namespace Engine
