/*
 * Keeps the text of an input field, filters what is typed into it and tracks which field has the
 * focus. Text enters through SetText or AppendText, both of which pass it through Filter and the
 * character limit, and UpdateLabel then shows it with any pending composition. Focus and the
 * EventSystem's selection follow each other: activating selects the object, and losing the
 * selection deactivates the field. Each side changes its own state before calling the other, which
 * ends the mutual calls.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Utf8.h"

namespace Engine {
namespace {
Handle<InputField> g_focused;
}

InputField* InputField::Focused() {
  InputField* f = g_focused.get();
  return f && f->focused_ ? f : nullptr;
}

void InputField::Start() { UpdateLabel(); }

// A minus sign passes only as the first character of an empty field: "-12-3" typed into one gives
// "-123". Line breaks count as control characters and are dropped.
std::string InputField::Filter(std::string_view utf8) const {
  std::string out;
  const char *p = utf8.data(), *e = utf8.data() + utf8.size();
  while (p < e) {
    const char* begin = p;
    uint32_t cp = Utf8::Next(p, e);
    if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) continue;  // control bytes and broken sequences
    bool ok = true;
    switch (contentType) {
      case ContentType::IntegerNumber:
        ok = (cp >= '0' && cp <= '9') || (cp == '-' && text_.empty() && out.empty());
        break;
      case ContentType::DecimalNumber:
        ok = (cp >= '0' && cp <= '9') || cp == '.' || (cp == '-' && text_.empty() && out.empty());
        break;
      case ContentType::Alphanumeric:
        ok = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        break;
      default: break;
    }
    if (ok) out.append(begin, p);
  }
  return out;
}

void InputField::SetTextWithoutNotify(std::string value) {
  text_.clear();  // filter as typed into an empty field
  text_ = Filter(value);
  // The limit counts characters, not bytes, so the cut never splits a multi-byte one. Zero or less
  // means no limit.
  if (characterLimit > 0 && Utf8::Length(text_) > static_cast<size_t>(characterLimit))
    text_.resize(Utf8::PrefixBytes(text_, static_cast<size_t>(characterLimit)));
  UpdateLabel();
}

void InputField::SetText(std::string value) {
  std::string old = text_;
  SetTextWithoutNotify(std::move(value));
  // Compared after filtering: setting "12a" on an integer field that holds "12" raises nothing.
  if (text_ != old) {
    InvokePersistentCalls(onValueChangedCalls, text_, gameObject(), "onValueChanged");
    onValueChanged.Raise(text_);
  }
}

void InputField::AppendText(std::string_view utf8) {
  std::string add = Filter(utf8);
  if (characterLimit > 0) {
    size_t have = Utf8::Length(text_);
    // With a limit of 5 and 3 characters present, two more fit. Text already over the limit gives
    // 0, as the unsigned subtraction would wrap.
    size_t room = have >= static_cast<size_t>(characterLimit) ? 0 : static_cast<size_t>(characterLimit) - have;
    add.resize(Utf8::PrefixBytes(add, room));
  }
  // Committed text replaces the composition, even when the filter let nothing through.
  composition_.clear();
  if (add.empty()) {
    UpdateLabel();
    return;
  }
  text_ += add;
  UpdateLabel();
  InvokePersistentCalls(onValueChangedCalls, text_, gameObject(), "onValueChanged");
  onValueChanged.Raise(text_);
}

void InputField::Backspace() {
  if (!composition_.empty() || text_.empty()) return;  // the IME edits its own composition
  Utf8::PopBack(text_);
  UpdateLabel();
  InvokePersistentCalls(onValueChangedCalls, text_, gameObject(), "onValueChanged");
  onValueChanged.Raise(text_);
}

// The composition is shown unfiltered and raises no event; it is not part of text_.
void InputField::SetComposition(std::string_view utf8) {
  composition_.assign(utf8);
  UpdateLabel();
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (!focused_) {
    // Set before selecting, because that calls OnSelect, which would activate again. The field
    // losing the selection deactivates during the same call, and its g_focused check then leaves
    // this one in place.
    focused_ = true;
    g_focused = this;
  }
  if (EventSystem::Get().currentSelectedGameObject() != gameObject())
    EventSystem::Get().SetSelectedGameObject(gameObject());
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so the OnDeselect caused by the last line returns at once and onEndEdit is
  // raised only once.
  focused_ = false;
  composition_.clear();
  if (g_focused == this) g_focused = nullptr;
  UpdateLabel();
  InvokePersistentCalls(onEndEditCalls, text_, gameObject(), "onEndEdit");
  onEndEdit.Raise(text_);
  if (EventSystem::Get().currentSelectedGameObject() == gameObject()) EventSystem::Get().SetSelectedGameObject(nullptr);
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  if (!focused_) ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnDisable() {
  // Disabling a focused field ends the edit, with its onEndEdit event.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  UpdateLabel();
}

void InputField::UpdateLabel() {
  bool empty = text_.empty() && composition_.empty();
  if (Graphic* ph = placeholder.get(); ph && ph->enabled() != empty) ph->SetEnabled(empty);
  Text* label = textComponent.get();
  if (!label) return;
  // The label shows the text followed by the composition; compared in place so a
  // steady frame builds no string.
  const std::string& shown = label->text;
  // The size test must come first: comparing from a position past the end of shown would throw.
  bool same = shown.size() == text_.size() + composition_.size() && shown.compare(0, text_.size(), text_) == 0 &&
              shown.compare(text_.size(), std::string::npos, composition_) == 0;
  if (!same) label->text = text_ + composition_;
}

}  // namespace Engine
