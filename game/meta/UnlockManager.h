#pragma once
// Owner of the cosmetic item lists. Announces, once when it starts in a level
// scene, the brick style index and the colour index in use.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class UnlockManager : public Engine::Behaviour {
 public:
  // Brick style index, colour index.
  static inline Engine::Event<int, int> OnSaveDataHandled;
};
