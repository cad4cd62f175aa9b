#pragma once
// The scene's ears, and the global listener pause: the game's master mute. Sources
// keep "playing" while paused (their state is kept), they are just not heard. The
// audio service follows the flag through the event.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {

class AudioListener : public Behaviour {
 public:
  static bool pause() { return paused_; }
  static void SetPause(bool value) {
    if (paused_ == value) return;
    paused_ = value;
    OnPauseChanged.Raise(value);
  }
  static inline Event<bool> OnPauseChanged;

 private:
  static inline bool paused_ = false;
};

}  // namespace Engine
