#pragma once
// A brick style item of the shop. Selecting one announces its list index, which is
// the brick style index bricks and spawners switch to.
#include "engine/core/Component.h"
#include "game/contracts/GameEvents.h"

class CollectableObject : public Engine::Behaviour {
 public:
  static inline auto& OnCollectibleChange = Zelvan::Events::Cosmetics::OnCollectibleChange;
};
