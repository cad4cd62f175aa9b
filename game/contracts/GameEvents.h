#pragma once
// Class-wide events raised by the race end and the shop and heard by the bricks
// below them. The raising components expose them under their own names.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/contracts/SkinType.h"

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
  // A skin was selected (or announced at the level's start): its list index and body.
  static inline Engine::Event<int, SkinType> OnSkinChange;
  // A colour of the shop was selected: its index in the palette's load order.
  static inline Engine::Event<int> OnColorChange;
  // The skin in use as last announced, for characters and previews that appear later;
  // lastSkinIndex is -1 until the unlocks have announced one.
  static inline SkinType lastType = SkinType::Ragdoll;
  static inline int lastSkinIndex = -1;
};

}  // namespace Zelvan::Events
