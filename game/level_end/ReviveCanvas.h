#pragma once
// The revive offer after a fall. The offer itself (its video, countdown and
// buttons) grows here; until then no video is ever ready, so the offer cannot be
// shown and a fall ends the level as lost.
#include "engine/core/Event.h"

class ReviveCanvas {
 public:
  // Accepted (true) or declined (false).
  static inline Engine::Event<bool> OnReviveChoice;
  // The offer asks the results to show the standings.
  static inline Engine::Event<> OpenStandings;
  // Whether the offer can be put in front of the player now: only with a revive
  // video ready, which the offer will ask the ads for.
  static inline bool videoReady = false;
  static bool CanOffer() { return videoReady; }
};
