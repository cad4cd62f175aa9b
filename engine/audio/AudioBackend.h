#pragma once
// What the audio system asks of a device: start, pause, resume and halt a sound on
// a numbered channel. The system keeps all playback state itself; a backend only
// mirrors it, so the silent one can ignore every call.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace Engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsSilent() const = 0;
  virtual std::string Describe() const = 0;
  // pitch is already clamped and quantised by the system; its sign plays backwards.
  virtual void Start(int channel, const AudioClipPtr& clip, float pitch, bool loop, float volume) = 0;
  virtual void Halt(int channel) = 0;
  virtual void Pause(int channel) = 0;
  virtual void Resume(int channel) = 0;
  virtual void SetVolume(int channel, float volume) = 0;
};

// Keeps nothing: playback state lives in the system.
class SilentAudioBackend final : public AudioBackend {
 public:
  bool IsSilent() const override { return true; }
  std::string Describe() const override { return "silent"; }
  void Start(int, const AudioClipPtr&, float, bool, float) override {}
  void Halt(int) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void SetVolume(int, float) override {}
};

// Opens SDL_mixer with `channels` mixing channels; null (after logging a warning)
// when no device, not even SDL's dummy driver, can be opened or the build has no
// mixer.
std::unique_ptr<AudioBackend> OpenMixerBackend(int channels);

// The same in two steps, for a probe on a worker thread: the worker tries the default
// device only (it sets no SDL hint, which the main thread may be reading, and leaves
// standard error alone, which the main thread logs to); when that fails the main
// thread opens SDL's dummy driver, which answers at once.
struct MixerProbe {
  std::unique_ptr<AudioBackend> backend;  // null when the default device failed
  std::string error;                      // why it failed
  bool busy = false;                      // another system owns the mixer (warned)
};
// Call it on its own thread only: it frees SDL's state for the calling thread.
MixerProbe ProbeMixerDevice(int channels);
std::unique_ptr<AudioBackend> OpenDummyMixerBackend(int channels, const std::string& whyNotDefault);

}  // namespace Engine
