#pragma once
// The pop-up when the player knocks an opponent off the course: a random phrase of
// the in-game text table and a random smiley.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace Engine {
class Animation;
}

class KillText : public Engine::Behaviour {
 public:
  // The phrases, split once per process from the current language's table.
  static inline std::vector<std::string> texts;
  Engine::Handle<Engine::Text> killText;
  Engine::Handle<Engine::Animation> anim;  // its own: pops the text in and out, ends in AnimationEnded
  Engine::Handle<Engine::GameObject> smileyAnim;
  std::vector<Engine::SpritePtr> emojis;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnKickOut();
  // Animation event at the end of the pop-up.
  void AnimationEnded();
  const std::string& shown() const { return shown_; }

 private:
  std::string shown_;
};
