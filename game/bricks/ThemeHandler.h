#pragma once
// One child per visual theme; only the child of the saved theme stays active.
#include "engine/core/Component.h"
#include "game/contracts/LevelSetup.h"

namespace Zelvan::Entity::Environment {

class ThemeHandler : public Engine::Behaviour {
 public:
  void Awake() override;
  // Shows the child of the level's theme.
  void SetUp(const LevelSetup& setup);
};

}  // namespace Zelvan::Entity::Environment
