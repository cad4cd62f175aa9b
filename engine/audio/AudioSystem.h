#pragma once
// The audio service: sources addressed by generational ids, one-shots on free
// channels, a music source on a reserved channel and a global listener pause.
//
// Playback state (what plays, where it is, when it ends) is kept here on a clock
// the engine advances with Update(unscaledDt), whatever the backend. So IsPlaying
// behaves the same with a real device, SDL's dummy driver or no device at all,
// and headless runs stay reproducible. The backend only mirrors that state.
//
// Semantics a game relies on:
// - Play restarts the source's clip; PlayOneShot layers a clip on a free channel
//   and never interrupts the source's own clip or other one-shots.
// - Pause/UnPause/Stop act on the clip and the one-shots of the source.
// - IsPlaying: the source has a sound under way that it has not paused itself.
//   The listener pause does not change it: while the listener is paused every
//   sound holds its place (time stands still, nothing is heard) and IsPlaying
//   stays true; sounds started meanwhile start held, and all resume together.
// - Pitch: multiplies speed and frequency, in [-3, 3] (negative plays backwards),
//   magnitudes below 0.05 are raised to 0.05, steps of 0.01. A new pitch applies
//   from the next Play or PlayOneShot.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/SlotTable.h"

namespace Engine {

struct AudioSourceTag;
using AudioSourceId = SlotId<AudioSourceTag>;

struct AudioConfig {
  bool forceSilent = false;  // skip the device entirely (tests, --headless)
  int channels = 32;         // mixing channels, including the music channel
  // Opens the device on a worker thread: the system plays silently until it answers
  // (a failing ALSA probe blocks for about 100 ms) and then moves what plays onto it.
  bool probeInBackground = false;
};

class AudioSystem {
 public:
  static constexpr float MaxPitch = 3.0f;
  static constexpr float MinPitchMagnitude = 0.05f;
  static constexpr int MusicChannel = 0;

  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens SDL_mixer; on failure retries with SDL's dummy driver (one warning);
  // if that fails too the silent backend takes over. Always leaves a working system.
  void Init(const AudioConfig& config = {});
  // Blocks until a background probe has answered and its device is attached.
  void WaitForDevice();
  void Shutdown();
  bool IsInitialised() const { return backend_ != nullptr; }
  bool IsSilent() const;
  std::string BackendName() const;

  // Advances every sound by real (unscaled) seconds; ends and loops them.
  void Update(float unscaledDt);

  AudioSourceId CreateSource();
  // Its clip plays on the reserved music channel (one music source sounds at a time:
  // the latest Play takes the channel). One-shots still go to ordinary channels.
  AudioSourceId CreateMusicSource();
  void DestroySource(AudioSourceId id);
  bool IsValid(AudioSourceId id) const;

  void SetClip(AudioSourceId id, AudioClipPtr clip);
  AudioClipPtr GetClip(AudioSourceId id) const;
  void SetLoop(AudioSourceId id, bool loop);
  bool GetLoop(AudioSourceId id) const;
  void SetVolume(AudioSourceId id, float volume);  // [0, 1], applies at once
  float GetVolume(AudioSourceId id) const;
  void SetPitch(AudioSourceId id, float pitch);
  float GetPitch(AudioSourceId id) const;

  void Play(AudioSourceId id);
  void PlayOneShot(AudioSourceId id, AudioClipPtr clip, float volumeScale = 1.0f);
  void Pause(AudioSourceId id);
  void UnPause(AudioSourceId id);
  void Stop(AudioSourceId id);
  bool IsPlaying(AudioSourceId id) const;
  bool IsPaused(AudioSourceId id) const;
  // Seconds into the source's own clip (at the clip's rate), 0 when it is not under way.
  float GetTime(AudioSourceId id) const;

  // A setting, not playback state: it may be set before Init and outlives Shutdown.
  void SetListenerPaused(bool paused);
  bool IsListenerPaused() const { return listenerPaused_; }

  // Channels carrying a sound (held ones included).
  int ActiveVoiceCount() const;

 private:
  struct Source {
    bool music = false;
    bool loop = false;
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    AudioClipPtr clip;
  };
  struct Voice {
    AudioSourceId owner;
    bool active = false;
    bool oneShot = false;
    bool loop = false;
    bool sourcePaused = false;
    float volumeScale = 1.0f;
    float pitch = 1.0f;     // as the backend was given it
    float speed = 1.0f;     // |pitch|: clip seconds per real second
    float position = 0.0f;  // clip seconds
    float length = 0.0f;    // clip seconds
    uint64_t serial = 0;    // start order, for stealing the oldest
    AudioClipPtr clip;
  };

  Source* Get(AudioSourceId id);
  const Source* Get(AudioSourceId id) const;
  AudioSourceId NewSource(bool music);
  int AllocateChannel(bool music);
  void StartVoice(int channel, AudioSourceId owner, const Source& src, const AudioClipPtr& clip, bool oneShot,
                  float volumeScale);
  void ReleaseVoice(int channel);
  int MainVoice(AudioSourceId id) const;
  static float EffectivePitch(float pitch);
  void AttachProbedDevice();

  std::unique_ptr<AudioBackend> backend_;
  std::future<MixerProbe> probe_;  // valid while a background probe runs
  InlineSlotTable<Source, AudioSourceId> sources_;
  std::vector<Voice> voices_;
  bool listenerPaused_ = false;
  uint64_t nextSerial_ = 1;
};

}  // namespace Engine
