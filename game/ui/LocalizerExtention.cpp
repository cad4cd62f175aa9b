/*
 * Puts localized text and sprites on UI elements and fills numbered placeholders. Text set here
 * also reaches the font atlas, so code that writes a text directly must call SetFont itself to get
 * the same.
 */
#include "game/ui/LocalizerExtention.h"

#include "engine/ui/UiFonts.h"
#include "game/ui/NickNames.h"

namespace Zelvan::Translation {

std::string LocalizerExtention::Format(const std::string& pattern, const std::vector<std::string>& ps) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and no argument
    // is inserted.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = pattern.find('}', i);
      if (close != std::string::npos && close > i + 1) {
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) digits = digits && pattern[k] >= '0' && pattern[k] <= '9';
        // At least one digit and at most three get this far, so stoul can neither fail nor
        // overflow. Anything else, such as "{name}", is copied character by character.
        if (digits && close - i <= 4) {
          size_t index = std::stoul(pattern.substr(i + 1, close - i - 1));
          if (index < ps.size()) {
            out += ps[index];
            // Continues after the closing brace; the inserted argument is not scanned, so braces
            // in a player's name stay as they are.
            i = close;
            continue;
          }
        }
      }
    }
    out += c;
  }
  return out;
}

void LocalizerExtention::SetFont(Engine::Text* obj) {
  // One face carries both scripts; what the language changes is which glyphs the
  // atlas must hold, so the text's characters are handed to it before it is drawn.
  if (obj) Engine::UiFonts::Get().AddCharacters(obj->text);
}

void LocalizerExtention::SetFont(Engine::InputField* obj) {
  if (!obj) return;
  if (Engine::Text* t = obj->textComponent.get()) SetFont(t);
}

void LocalizerExtention::Text(Engine::Text* obj, const std::string& text) {
  if (!obj) return;
  obj->text = text;
  // Must follow the assignment, because SetFont reads the characters from the element.
  SetFont(obj);
}

void LocalizerExtention::Sprite(Engine::Image* obj, const ML::LanguageText& path) {
  if (!obj) return;
  const std::string& p = GetText(path);
  // With an empty path or a failed load the element keeps the sprite it has.
  if (p.empty()) return;
  if (Engine::SpritePtr s = Engine::Sprite::Load(p)) obj->sprite = std::move(s);  // a missing file is logged there
}

const std::vector<std::string>& LocalizerExtention::GetNickNames() {
  return Localizer::lang == Localizer::Language::Chinese ? ML::NickNames::cnNicks() : ML::NickNames::enNicks();
}

}  // namespace Zelvan::Translation
