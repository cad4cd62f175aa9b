#pragma once
// A one-line text entry. A press on it focuses it (it becomes the selected object);
// a press elsewhere, Return or EndEdit ends editing and raises onEndEdit. While it
// is focused the input layer turns on SDL text input, so an IME (Chinese input)
// delivers composed text through AppendText and the text being composed through
// SetComposition. Tests type with AppendText directly.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Engine {

class InputField final : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType : int {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5
  };

  Handle<Text> textComponent;   // shows the text
  Handle<Graphic> placeholder;  // shown while the text is empty
  int characterLimit = 0;       // in characters; 0 is no limit
  ContentType contentType = ContentType::Standard;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  std::vector<PersistentCall> onValueChangedCalls;
  std::vector<PersistentCall> onEndEditCalls;

  const std::string& text() const { return text_; }
  // Cut to the character limit; raises onValueChanged when it changed.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends editing: raises onEndEdit with the text (once per editing session).
  void DeactivateInputField();
  // Typed text (UTF-8) at the end, as far as the limit and the content type allow.
  void AppendText(std::string_view utf8);
  void Backspace();
  // The IME's text being composed, shown after the text until it is committed.
  void SetComposition(std::string_view utf8);
  const std::string& composition() const { return composition_; }

  // The focused field, for the input layer.
  static InputField* Focused();

  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData&) override {}
  void OnSelect() override;
  void OnDeselect() override;

 private:
  friend void RegisterUiTypes();
  std::string Filter(std::string_view utf8) const;
  void UpdateLabel();
  std::string text_;
  std::string composition_;
  bool focused_ = false;
};

}  // namespace Engine
