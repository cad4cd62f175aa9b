#pragma once
// The level progress strip of the in-game canvas: the three levels of the current
// group, each with its number and a bar, green once played. It marks the levels
// done when the level starts and again, counting this one if won, at its end.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

class LevelGroupNumber : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Image> image;
  Engine::SpritePtr green, gray;
  void SetImage(bool played);
};

class LevelProgressBar : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Image> image;
  Engine::SpritePtr green, gray;
  void SetImage(bool played);
};

class LevelImageHandler : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Image> leftImage, rightImage;
  std::vector<Engine::Handle<LevelGroupNumber>> levelGroupNumbers;
  std::vector<Engine::Handle<LevelProgressBar>> levelProgressBars;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Greens the first k numbers and, separately, the first k bars.
  void Mark(int k);

 private:
  void OnLevelFinish(bool won);
  int levelInTheme_ = 0;  // read at the start, before a win advances the saved level
};
