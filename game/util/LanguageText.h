#pragma once
// A user-visible text in both languages, and the language switch that picks one.
#include <string>

namespace Zelvan::Translation {

class Localizer {
 public:
  enum class Language { English = 0, Chinese = 1 };
  // Authored on the localizer object; Chinese until one says otherwise.
  static Language lang;
};

}  // namespace Zelvan::Translation

namespace ML {

struct LanguageText {
  std::string cn;
  std::string en;
  const std::string& Get() const {
    return Zelvan::Translation::Localizer::lang == Zelvan::Translation::Localizer::Language::Chinese ? cn : en;
  }
};

}  // namespace ML
