#pragma once
// A sound on a scene object: one source of the audio service for as long as the
// component lives. The clip is a path under the resources folder; playOnAwake starts it when
// the object is enabled, and disabling the object stops it.
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Behaviour {
 public:
  std::string clipPath;
  bool playOnAwake = true;
  bool loop = false;
  bool music = false;  // plays on the mixer's reserved music channel
  float volume = 1.0f;
  float pitch = 1.0f;

  void Play();
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  AudioClipPtr clip() const;
  void SetClip(AudioClipPtr clip);
  void SetVolume(float v);
  void SetPitch(float p);
  void SetLoop(bool on);
  AudioSourceId sourceId() const { return id_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~AudioSource() override;

 private:
  AudioSystem& Mixer() const;
  void Apply();
  AudioSourceId id_;
  AudioClipPtr clip_;
};

void RegisterAudioTypes();

}  // namespace Engine
