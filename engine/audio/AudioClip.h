#pragma once
// Decoded sound: interleaved signed 16-bit PCM at the clip's own rate and channel
// count. Clips are shared, immutable once made, and independent of the device, so
// the silent backend knows their lengths as well as the mixer does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  // Takes interleaved samples; frames = samples.size() / channels.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                      int sampleRate);
  // A sine tone with short fades at both ends (no clicks), mono at 22050 Hz.
  // Placeholder sounds and tests need no asset files this way.
  static std::shared_ptr<const AudioClip> Tone(float frequencyHz, float seconds, float amplitude = 0.5f);
  // Decodes a .wav (SDL) or .ogg (Vorbis) file. Logs an error and returns null
  // when the file is missing or cannot be decoded.
  static std::shared_ptr<const AudioClip> Load(const std::string& path);

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  int64_t Frames() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
  // Seconds at pitch 1.
  float Length() const { return sampleRate_ > 0 ? static_cast<float>(Frames()) / sampleRate_ : 0.0f; }
  const std::vector<int16_t>& Samples() const { return samples_; }
  // Unique per clip for the life of the process; caches key on it, never on addresses.
  uint64_t Id() const { return id_; }

 private:
  AudioClip() = default;
  std::string name_;
  std::vector<int16_t> samples_;
  int channels_ = 1;
  int sampleRate_ = 22050;
  uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine
