/*
 * Makes the first localizer to wake the lasting instance and settles the static language from it,
 * with an override winning over the authored value.
 */
#include "game/util/LanguageText.h"

#include "engine/core/Runtime.h"

namespace Zelvan::Translation {
Localizer::Language Localizer::lang = Localizer::Language::Chinese;

std::string Localizer::GetAsset() {
  Localizer* l = instance();
  if (!l) return std::string();
  return lang == Language::Chinese ? l->cnAsset : l->enAsset;
}

void Localizer::Awake() {
  if (instance_) {
    Engine::GameObject* go = gameObject();
    go->SetActive(false);
    Engine::Runtime::Destroy(go);
    return;
  }
  instance_ = this;
  Engine::Runtime::DontDestroyOnLoad(gameObject());
  lang = override_ ? *override_ : language;
}

void Localizer::OnDestroy() {
  // A rejected duplicate is destroyed too, and this check keeps its OnDestroy from clearing the
  // first one.
  if (instance_.get() == this) instance_ = nullptr;
}

void Localizer::ResetForTests() {
  instance_ = nullptr;
  override_.reset();
  lang = Language::Chinese;
}

}  // namespace Zelvan::Translation
