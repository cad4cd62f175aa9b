/*
 * Lets a scene object play sound by passing its calls to the shared AudioSystem under one source
 * id. Awake creates that source and copies the component's fields into it, so it has to run before
 * playback; the setters then change field and source together.
 */
#include "engine/audio/components/AudioSource.h"

#include "engine/audio/components/AudioListener.h"
#include "engine/audio/components/AudioService.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Resources.h"

namespace Engine {

AudioSystem& AudioSource::Mixer() const { return AudioService::Get().system(); }

void AudioSource::Awake() {
  AudioSystem& mixer = Mixer();
  // The music flag is read only here, so changing it later does not move the source to another
  // channel.
  id_ = music ? mixer.CreateMusicSource() : mixer.CreateSource();
  // A clip already assigned wins over the path.
  if (!clip_ && !clipPath.empty()) clip_ = AudioClip::Load(Resources::FileOf(clipPath));  // logs a missing file
  Apply();
}

void AudioSource::Apply() {
  AudioSystem& mixer = Mixer();
  mixer.SetClip(id_, clip_);
  mixer.SetLoop(id_, loop);
  mixer.SetVolume(id_, volume);
  mixer.SetPitch(id_, pitch);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  // The service may be missing at this point, and Mixer() would then report it as an error.
  if (AudioService::Installed()) Stop();
}

AudioSource::~AudioSource() {
  if (AudioService::Installed() && !id_.IsNone()) Mixer().DestroySource(id_);
}

void AudioSource::Play() { Mixer().Play(id_); }
void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  Mixer().PlayOneShot(id_, clip, volumeScale);
}
void AudioSource::Pause() { Mixer().Pause(id_); }
void AudioSource::UnPause() { Mixer().UnPause(id_); }
void AudioSource::Stop() { Mixer().Stop(id_); }
bool AudioSource::isPlaying() const { return Mixer().IsPlaying(id_); }
AudioClipPtr AudioSource::clip() const { return clip_; }
void AudioSource::SetClip(AudioClipPtr clip) {
  clip_ = std::move(clip);
  Mixer().SetClip(id_, clip_);
}
void AudioSource::SetVolume(float v) {
  // The field keeps the value as given; the mixer clamps its own copy to [0, 1].
  volume = v;
  Mixer().SetVolume(id_, v);
}
void AudioSource::SetPitch(float p) {
  pitch = p;
  Mixer().SetPitch(id_, p);
}
void AudioSource::SetLoop(bool on) {
  loop = on;
  Mixer().SetLoop(id_, on);
}

void RegisterAudioTypes() {
  Registry::Register<AudioSource>("Audio.AudioSource")
      .Field("clip", &AudioSource::clipPath)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("loop", &AudioSource::loop)
      .Field("music", &AudioSource::music)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch);
  Registry::Register<AudioListener>("Audio.AudioListener");
}

}  // namespace Engine
