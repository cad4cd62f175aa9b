#pragma once
// Authored texts and pictures of both languages on one element.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

class TextLocalizer : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Text> text;  // the one on this object when unset
  std::string cnString, engString;
  void Start() override;
};

class ImageSwapper : public Engine::Behaviour {
 public:
  Engine::SpritePtr cnSprite, enSprite;
  Engine::Handle<Engine::Image> image;  // the one on this object when unset
  void Awake() override;
};
