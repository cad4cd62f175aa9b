#pragma once
// The audio device the game plays through; set by the runner (null: no sound).
namespace Engine {
class AudioSystem;
}

namespace Zelvan::Fx {
struct AudioOutput {
  static inline Engine::AudioSystem* system = nullptr;
};
}  // namespace Zelvan::Fx
