#pragma once
// Class-wide events raised by the race end and the shop and heard by the bricks
// below them. The raising components expose them under their own names.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Zelvan::Events {

struct LevelEnd {
  // The fallen AI's colour, the colour of the character that knocked it off.
  static inline Engine::Event<Engine::Color, Engine::Color> OnDestroyFromFall;
  // The fallen AI's colour; nobody knocked it off.
  static inline Engine::Event<Engine::Color> FellItsef;
  // The bonus level's countdown is over.
  static inline Engine::Event<> OnBonusTimerFinished;
};

struct Cosmetics {
  // A brick style of the shop was selected: its list index.
  static inline Engine::Event<int> OnCollectibleChange;
  // Announced once when the unlocks start in a level scene: brick style index, colour index.
  static inline Engine::Event<int, int> OnSaveDataHandled;
};

}  // namespace Zelvan::Events
