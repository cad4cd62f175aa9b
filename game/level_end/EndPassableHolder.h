#pragma once
// Marks the end passable of variant 2: the last crossing that leads up to the
// multiplier cubes. Outside variant 2 it removes itself, leaving the podium.
#include <vector>

#include "engine/core/Component.h"

#include "engine/render/components/ParticleSystem.h"

namespace Zelvan::Entity::Environment::LevelEnds {

class EndPassableHolder : public Engine::Behaviour {
 public:
  void Awake() override;
  void Init();

 private:
  std::vector<Engine::Handle<Engine::ParticleSystem>> _particleSystems;
};

}  // namespace Zelvan::Entity::Environment::LevelEnds
