/*
 * Connects audio and haptics to the game for as long as a Devices object lives. The constructor
 * starts audio, sets the game's global hooks and registers the per-frame service; the destructor
 * takes all of it down again.
 */
#include "app/Devices.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/AudioListener.h"
#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "game/fx/AudioOutput.h"
#include "game/fx/Taptic.h"

namespace App {

struct Devices::Impl : Engine::RuntimeService {
  Engine::AudioSystem audio;
  Engine::Haptics haptics;
  Engine::EventToken pauseToken = 0;
  // Unscaled time keeps audio updating at real speed when game time is slowed or stopped.
  void EndFrame() override { audio.Update(Engine::Runtime::Get().clock().unscaledDeltaTime); }
};

Devices::Devices(bool silent) : impl_(std::make_unique<Impl>()) {
  Engine::AudioConfig config;
  config.forceSilent = silent;
  impl_->audio.Init(config);
  // The subscription below reports only later changes, so the current pause state is copied first.
  impl_->audio.SetListenerPaused(Engine::AudioListener::pause());
  Impl* impl = impl_.get();
  impl_->pauseToken = Engine::AudioListener::OnPauseChanged.Subscribe([impl](bool p) { impl->audio.SetListenerPaused(p); });
  Zelvan::Fx::AudioOutput::system = &impl_->audio;
  Zelvan::Fx::Taptic::device = [impl](Zelvan::Fx::TapticStrength s) {
    // The strength is passed on by number, so both enums must keep matching values.
    impl->haptics.Impulse(static_cast<Engine::HapticImpulse>(static_cast<int>(s)));
  };
  Engine::Runtime::Get().AddService(impl_.get());
}

Devices::~Devices() {
  // The service and callbacks hold raw pointers into impl_, so they are detached before audio
  // shuts down and impl_ is freed.
  Engine::Runtime::Get().RemoveService(impl_.get());
  Engine::AudioListener::OnPauseChanged.Unsubscribe(impl_->pauseToken);
  Zelvan::Fx::AudioOutput::system = nullptr;
  Zelvan::Fx::Taptic::device = nullptr;
  impl_->audio.Shutdown();
}

}  // namespace App
