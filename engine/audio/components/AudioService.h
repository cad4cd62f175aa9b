#pragma once
// The audio service of a run: one mixer, advanced at the end of every frame on real
// seconds, following the listener pause. A real device or the silent backend is
// chosen when it is installed (Engine::StartServices).
#include "engine/audio/AudioSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace Engine {

class AudioService final : public RuntimeService {
 public:
  // Once; a second call keeps the first backend.
  static AudioService& Install(const AudioConfig& config);
  static AudioService& Get() {
    if (!instance_) detail::MissingService("AudioService");
    return *instance_;
  }
  static bool Installed() { return instance_ != nullptr; }
  ~AudioService() override;

  AudioSystem& system() { return system_; }
  void EndFrame() override;

 private:
  AudioService() = default;
  static inline AudioService* instance_ = nullptr;
  AudioSystem system_;
  EventToken pauseToken_ = 0;
};

}  // namespace Engine
