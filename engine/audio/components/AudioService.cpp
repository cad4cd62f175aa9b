/*
 * Ties one AudioSystem to the run: installed once, updated at each frame's end, shut down with the
 * service.
 */
#include "engine/audio/components/AudioService.h"

#include "engine/audio/components/AudioListener.h"

namespace Engine {

AudioService& AudioService::Install(const AudioConfig& config) {
  if (instance_) return *instance_;
  AudioService& s = Runtime::Get().OwnService(std::unique_ptr<AudioService>(new AudioService()));
  s.system_.Init(config);
  // The event reports only changes, so a pause set earlier is copied here.
  s.system_.SetListenerPaused(AudioListener::pause());
  AudioSystem* system = &s.system_;
  s.pauseToken_ = AudioListener::OnPauseChanged.Subscribe([system](bool p) { system->SetListenerPaused(p); });
  instance_ = &s;
  return s;
}

AudioService::~AudioService() {
  // The handler holds a raw pointer to system_, so it goes first.
  AudioListener::OnPauseChanged.Unsubscribe(pauseToken_);
  system_.Shutdown();
}

void AudioService::EndFrame() { system_.Update(Runtime::Get().clock().unscaledDeltaTime); }

}  // namespace Engine
