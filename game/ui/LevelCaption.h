#pragma once
// A caption with the level's name in both languages ("关卡 3 · Level 3"), for the
// in-game canvas; the start screen shows the one of the current language.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Zelvan::UI {

class LevelCaption : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Text> label;
  void Start() override;
  static std::string Caption();
};

}  // namespace Zelvan::UI
