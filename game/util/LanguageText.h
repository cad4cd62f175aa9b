#pragma once
// A user-visible text in both languages, and the language setting that picks one.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Zelvan::Translation {

// The language setting. Authored on the localizer object of the first scene; the
// first localizer created becomes the instance and lives for the whole run, later
// ones remove themselves. No device language is consulted. The command line may
// override the authored value (SetOverride before the first scene loads).
class Localizer : public Engine::Behaviour {
 public:
  enum class Language { English = 0, Chinese = 1 };
  // The language every text reads; Chinese until a localizer says otherwise.
  static Language lang;

  // Authored: the language of this build and the font asset of each language.
  Language language = Language::Chinese;
  std::string cnAsset = "WenQuanYi Micro Hei";
  std::string enAsset = "WenQuanYi Micro Hei";

  static Localizer* instance() { return instance_.get(); }
  // The language font's name: cnAsset in Chinese, enAsset otherwise.
  static std::string GetAsset();
  static void SetOverride(std::optional<Language> language) {
    override_ = language;
    if (language) lang = *language;
  }

  void Awake() override;
  void OnDestroy() override;

  static void ResetForTests();

 private:
  static inline Engine::Handle<Localizer> instance_;
  static inline std::optional<Language> override_;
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
