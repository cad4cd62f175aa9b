#pragma once
// One child per visual theme; only the child of the saved theme stays active.
#include "engine/core/Component.h"

namespace Zelvan::Entity::Environment {

class ThemeHandler : public Engine::Behaviour {
 public:
  void Awake() override;
};

}  // namespace Zelvan::Entity::Environment
