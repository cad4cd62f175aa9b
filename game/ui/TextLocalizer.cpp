/*
 * Puts the Chinese or the English version of an authored text or sprite on an element as its
 * component starts; any language other than Chinese gets the English one.
 */
#include "game/ui/TextLocalizer.h"

#include "game/ui/LocalizerExtention.h"

using Zelvan::Translation::Localizer;

void TextLocalizer::Start() {
  if (!text) text = GetComponent<Engine::Text>();
  Zelvan::Translation::LocalizerExtention::Text(text.get(),
                                                Localizer::lang == Localizer::Language::Chinese ? cnString : engString);
}

void ImageSwapper::Awake() {
  if (!image) image = GetComponent<Engine::Image>();
  Engine::Image* img = image.get();
  if (!img) return;
  const Engine::SpritePtr& s = Localizer::lang == Localizer::Language::Chinese ? cnSprite : enSprite;
  // With no sprite authored for the chosen language, the image keeps the one it has.
  if (s) img->sprite = s;
}
