#pragma once
// The level's name in the current language ("关卡 3" / "Level 3"), for the
// in-game canvas and the start screen.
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
