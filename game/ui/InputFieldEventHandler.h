#pragma once
// The player's name entry on the start screen.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace Zelvan::UI {
class PlayerCanvasHandler;
}

class InputFieldEventHandler : public Engine::Behaviour {
 public:
  // Longer names would not fit a name tag; the cut is in characters, not bytes.
  static constexpr size_t kMaxNameCharacters = 16;

  Engine::Handle<Engine::Text> tipInvalidName;
  Engine::Handle<Zelvan::UI::PlayerCanvasHandler> playerCanvasHandler;
  Engine::Handle<Engine::InputField> input;  // the field it answers; the one on this object when unset

  // The player's name, without the forbidden-word check.
  void ChangeNick(const std::string& str);
  // The field's text, trimmed and checked; a refused name keeps the saved one.
  void ChangeNickInputed(const std::string& text);
  void ChangeNickInputedField() { ChangeNickInputed(input ? input->text() : std::string()); }

  // What may be stored as a name: valid UTF-8 without control characters (line
  // breaks and tabs become spaces), trimmed, at most kMaxNameCharacters.
  static std::string SanitizeName(const std::string& raw);

  void Start() override;

 private:
  void Apply(const std::string& entered);
};
