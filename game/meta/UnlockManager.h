#pragma once
// Owner of the cosmetic item lists. Announces, once when it starts in a level
// scene, the brick style index and the colour index in use.
#include "engine/core/Component.h"
#include "game/contracts/GameEvents.h"

class UnlockManager : public Engine::Behaviour {
 public:
  // Brick style index, colour index.
  static inline auto& OnSaveDataHandled = Zelvan::Events::Cosmetics::OnSaveDataHandled;
};
