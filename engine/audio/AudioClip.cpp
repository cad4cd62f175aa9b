/*
 * Makes immutable PCM clips from WAV files, Vorbis files or a computed sine. Every successful
 * route ends in FromSamples, which settles the channel count and rate, trims the samples to whole
 * frames and gives the clip its id. Load picks the decoder by file extension alone, and a failed
 * load logs an error and returns null.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/audio/AudioConvert.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#if ZELVAN_HAVE_STB_VORBIS
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#endif

namespace Engine {

namespace {

uint64_t NextClipId() {
  // Atomic, so clips made on different threads still get different ids; counting from 1 leaves 0
  // to a clip that has not been numbered.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

AudioClipPtr LoadWav(const std::string& path, const std::string& name) {
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &bytes)) {
    Log::Error(Cat("AudioClip: cannot decode '", path, "': ", SDL_GetError()));
    return nullptr;
  }
  std::vector<uint8_t> converted;
  AudioConvert::PcmFormat from{wav.format, wav.channels, wav.freq};
  // Only the sample format changes; channel count and rate stay the file's own, so nothing is
  // resampled here.
  AudioConvert::PcmFormat to{AUDIO_S16SYS, wav.channels, wav.freq};
  bool ok = AudioConvert::Convert(buffer, static_cast<int>(bytes), from, to, converted);
  // Freed before the result is checked, so the failure return does not leak it.
  SDL_FreeWAV(buffer);
  if (!ok) {
    Log::Error(Cat("AudioClip: cannot convert '", path, "': ", SDL_GetError()));
    return nullptr;
  }
  std::vector<int16_t> samples(converted.size() / sizeof(int16_t));
  std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(int16_t));
  return AudioClip::FromSamples(name, std::move(samples), wav.channels, wav.freq);
}

AudioClipPtr LoadOgg(const std::string& path, const std::string& name) {
#if ZELVAN_HAVE_STB_VORBIS
  int channels = 0, rate = 0;
  short* output = nullptr;
  int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &output);
  if (frames < 0 || !output || channels <= 0) {
    std::free(output);
    Log::Error(Cat("AudioClip: cannot decode Vorbis file '", path, "'"));
    return nullptr;
  }
  // The decoder counts frames per channel, so 1000 stereo frames are 2000 samples.
  std::vector<int16_t> samples(output, output + static_cast<size_t>(frames) * channels);
  std::free(output);
  return AudioClip::FromSamples(name, std::move(samples), channels, rate);
#else
  Log::Error(Cat("AudioClip: '", path, "' is Vorbis, and this build has no Vorbis decoder"));
  (void)name;
  return nullptr;
#endif
}

}  // namespace

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels, int sampleRate) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  // At least one channel, or the remainder below would divide by zero. With 2 channels, 7 samples
  // are cut to 6, giving 3 frames.
  clip->channels_ = std::max(1, channels);
  clip->sampleRate_ = std::max(1, sampleRate);
  // A trailing partial frame would misalign every later conversion.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(clip->channels_));
  clip->samples_ = std::move(samples);
  clip->id_ = NextClipId();
  return clip;
}

AudioClipPtr AudioClip::Tone(float frequencyHz, float seconds, float amplitude) {
  constexpr int rate = 22050;
  constexpr float fadeSeconds = 0.005f;
  int frames = std::max(0, static_cast<int>(std::lround(seconds * rate)));
  int fade = std::max(1, static_cast<int>(fadeSeconds * rate));
  amplitude = Mathf::Clamp01(amplitude);
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    // Rises from 0 and falls back to 0 over 110 frames (0.005 s at 22050 Hz), so frame 55 of a
    // long tone plays at half level. A tone of 100 frames peaks at 49/110 and never reaches the
    // full amplitude.
    float envelope = std::min({1.0f, static_cast<float>(i) / fade, static_cast<float>(frames - 1 - i) / fade});
    float v = std::sin(2.0f * Mathf::PI * frequencyHz * static_cast<float>(i) / rate) * amplitude * envelope;
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return FromSamples(Cat("Tone ", frequencyHz, " Hz"), std::move(samples), 1, rate);
}

AudioClipPtr AudioClip::Load(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Error(Cat("AudioClip: no file '", path, "'"));
    return nullptr;
  }
  std::filesystem::path p(path);
  std::string name = p.stem().string();
  std::string ext = Lower(p.extension().string());
  if (ext == ".wav") return LoadWav(path, name);
  if (ext == ".ogg") return LoadOgg(path, name);
  Log::Error(Cat("AudioClip: '", path, "' is neither .wav nor .ogg"));
  return nullptr;
}

}  // namespace Engine
