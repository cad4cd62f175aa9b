#pragma once
// Applies the current language's text, font or sprite to a UI element.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/util/LanguageText.h"

namespace Zelvan::Translation {

class LocalizerExtention {
 public:
  static const std::string& GetText(const ML::LanguageText& text) { return text.Get(); }
  // The language font, then the text. A null element is skipped.
  static void Text(Engine::Text* obj, const ML::LanguageText& text) { Text(obj, GetText(text)); }
  static void Text(Engine::Text* obj, const std::string& text);
  static void Text(Engine::Text* obj, const ML::LanguageText& text, const std::vector<std::string>& ps) {
    Text(obj, Format(GetText(text), ps));
  }
  static void Text(Engine::Text* obj, const std::string& text, const std::vector<std::string>& ps) {
    Text(obj, Format(text, ps));
  }
  // Loads the sprite resource whose path is the current language's text.
  static void Sprite(Engine::Image* obj, const ML::LanguageText& path);
  static const std::vector<std::string>& GetNickNames();
  static void SetFont(Engine::Text* obj);
  static void SetFont(Engine::InputField* obj);

  // "{0}", "{1}", ... replaced by ps[0], ps[1], ...; "{{" and "}}" are literal braces;
  // a placeholder without an argument stays as written.
  static std::string Format(const std::string& pattern, const std::vector<std::string>& ps);
};

}  // namespace Zelvan::Translation
