#pragma once
// The pause overlay of the in-game canvas: active = game time frozen.
#include "engine/core/Component.h"

class GamePause : public Engine::Behaviour {
 public:
  void SetPause(bool pause);
  // Pointer handlers of the overlay.
  void OnPointerDown();
  void OnPointerEnter();  // mobile platforms only
};
