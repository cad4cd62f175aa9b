// SDL_mixer backend. Every clip is converted to the device format once per
// distinct pitch (pitch is done by resampling: a clip played at pitch p is the
// clip resampled from rate * p to the device rate, reversed when p < 0), and the
// converted buffers are cached, so a replay costs no conversion.
#include "engine/audio/AudioBackend.h"

#if ZELVAN_HAVE_SDL_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio/AudioConvert.h"
#include "engine/core/Log.h"
#endif

namespace Engine {

#if ZELVAN_HAVE_SDL_MIXER

namespace {

// SDL_mixer is one global device; only one backend may own it at a time. Claimed
// atomically: a probe may run on a worker thread.
std::atomic<bool> mixerOwned = false;

// ALSA writes a page of its own diagnostics to stderr when there is no card; the
// one line of ours that follows says what matters. Standard error is muted for the
// probe only.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// On a worker thread standard error cannot be muted (the game's own log goes there
// meanwhile), so ALSA, which SDL loads at run time, is handed a handler that drops
// its diagnostics. The library stays loaded for SDL to find.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
void MuteAlsaDiagnostics() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
}

// SDL_mixer is loaded when a device is first opened, not linked: with its decoders
// (fluidsynth, modplug, glib, pulse...) it is most of what the dynamic loader does
// at start, and headless runs and tests never play a sound.
struct MixerLibrary {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Pause) Pause = nullptr;
  decltype(&::Mix_Resume) Resume = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  std::string error;  // why it could not be loaded; empty when loaded
};

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

const MixerLibrary& Mixer() {
  static const MixerLibrary library = [] {
    MixerLibrary m;
    void* handle = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      m.error = Cat("cannot load ", kMixerLibrary, ": ", why ? why : "unknown error");
      return m;
    }
    bool complete = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      complete = complete && fn;
    };
    bind(m.OpenAudio, "Mix_OpenAudio");
    bind(m.CloseAudio, "Mix_CloseAudio");
    bind(m.AllocateChannels, "Mix_AllocateChannels");
    bind(m.QuerySpec, "Mix_QuerySpec");
    bind(m.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    bind(m.FreeChunk, "Mix_FreeChunk");
    bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    bind(m.HaltChannel, "Mix_HaltChannel");
    bind(m.Pause, "Mix_Pause");
    bind(m.Resume, "Mix_Resume");
    bind(m.Volume, "Mix_Volume");
    if (!complete) m.error = Cat(kMixerLibrary, " lacks a function this game calls");
    return m;
  }();
  return library;
}

bool TryOpenDevice(std::string& error) {
  if (!Mixer().error.empty()) {
    error = Mixer().error;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mixer().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

class MixerBackend final : public AudioBackend {
 public:
  explicit MixerBackend(int channels) : playing_(static_cast<size_t>(channels), nullptr) {
    Mixer().AllocateChannels(channels);
    int channelsOut = 0;
    Mixer().QuerySpec(&device_.rate, &device_.format, &channelsOut);
    device_.channels = channelsOut;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "unknown";
  }

  ~MixerBackend() override {
    Mixer().HaltChannel(-1);
    for (auto& [key, entry] : cache_) Mixer().FreeChunk(entry.chunk);
    cache_.clear();
    Mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOwned = false;
  }

  bool IsSilent() const override { return false; }
  std::string Describe() const override { return Cat("SDL_mixer on '", driver_, "' at ", device_.rate, " Hz"); }

  void Start(int channel, const AudioClipPtr& clip, float pitch, bool loop, float volume) override {
    if (!ValidChannel(channel) || !clip) return;
    Entry* entry = Find(clip, pitch);
    if (!entry) return;
    Mixer().Volume(channel, ToMixVolume(volume));
    if (Mixer().PlayChannelTimed(channel, entry->chunk, loop ? -1 : 0, -1) < 0) {
      Log::Warning(Cat("Audio: cannot play '", clip->Name(), "': ", Mix_GetError()));
      playing_[static_cast<size_t>(channel)] = nullptr;
      return;
    }
    playing_[static_cast<size_t>(channel)] = entry;
  }

  void Halt(int channel) override {
    if (!ValidChannel(channel)) return;
    Mixer().HaltChannel(channel);
    playing_[static_cast<size_t>(channel)] = nullptr;
  }
  void Pause(int channel) override {
    if (ValidChannel(channel)) Mixer().Pause(channel);
  }
  void Resume(int channel) override {
    if (ValidChannel(channel)) Mixer().Resume(channel);
  }
  void SetVolume(int channel, float volume) override {
    if (ValidChannel(channel)) Mixer().Volume(channel, ToMixVolume(volume));
  }

 private:
  struct Entry {
    std::weak_ptr<const AudioClip> clip;
    std::vector<uint8_t> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  using Key = std::pair<uint64_t, int>;

  bool ValidChannel(int channel) const { return channel >= 0 && channel < static_cast<int>(playing_.size()); }
  static int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

  Entry* Find(const AudioClipPtr& clip, float pitch) {
    Key key{clip->Id(), static_cast<int>(std::lround(pitch * 100.0f))};
    auto it = cache_.find(key);
    if (it != cache_.end()) return &it->second;
    PurgeUnused();
    Entry entry;
    entry.clip = clip;
    if (!Convert(*clip, pitch, entry.pcm)) {
      Log::Warning(Cat("Audio: cannot convert '", clip->Name(), "' for the device: ", SDL_GetError()));
      return nullptr;
    }
    // The chunk borrows the cached buffer (QuickLoad copies nothing, frees nothing).
    if (entry.pcm.empty()) entry.pcm.assign(4, 0);
    entry.chunk = Mixer().QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
    if (!entry.chunk) return nullptr;
    return &cache_.emplace(key, std::move(entry)).first->second;
  }

  bool Convert(const AudioClip& clip, float pitch, std::vector<uint8_t>& out) const {
    const std::vector<int16_t>& src = clip.Samples();
    std::vector<int16_t> reversed;
    const int16_t* data = src.data();
    if (pitch < 0) {
      int ch = clip.Channels();
      int64_t frames = clip.Frames();
      reversed.resize(src.size());
      for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < ch; ++c)
          reversed[static_cast<size_t>(f * ch + c)] = src[static_cast<size_t>((frames - 1 - f) * ch + c)];
      data = reversed.data();
    }
    int rate = std::max(1, static_cast<int>(std::lround(clip.SampleRate() * std::fabs(pitch))));
    AudioConvert::PcmFormat from{AUDIO_S16SYS, clip.Channels(), rate};
    return AudioConvert::Convert(data, static_cast<int>(src.size() * sizeof(int16_t)), from, device_, out);
  }

  // Drops buffers of clips nobody holds any more, unless a channel still plays them.
  void PurgeUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
      bool inUse = false;
      for (Entry* p : playing_) inUse = inUse || p == &it->second;
      if (!inUse && it->second.clip.expired()) {
        Mixer().FreeChunk(it->second.chunk);
        it = cache_.erase(it);
      } else {
        ++it;
      }
    }
  }

  AudioConvert::PcmFormat device_;
  std::string driver_;
  std::map<Key, Entry> cache_;  // node-based: entry addresses stay valid
  std::vector<Entry*> playing_;
};

}  // namespace

namespace {

// The mixer is claimed; the default device failed for `why`.
std::unique_ptr<AudioBackend> OpenDummyAfterClaim(int channels, const std::string& why) {
  Log::Warning(Cat("Audio: no sound device (", why, "); using SDL's dummy driver"));
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  std::string error;
  if (!TryOpenDevice(error)) {
    Log::Warning(Cat("Audio: the dummy driver failed too (", error, "); sound is silent"));
    mixerOwned = false;
    return nullptr;
  }
  return std::make_unique<MixerBackend>(channels);
}

bool ClaimMixer() {
  if (!mixerOwned.exchange(true)) return true;
  Log::Warning("Audio: another audio system already owns the mixer; this one stays silent");
  return false;
}

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend(int channels) {
  if (!ClaimMixer()) return nullptr;
  std::string error;
  bool opened;
  {
    QuietStderr quiet;
    opened = TryOpenDevice(error);
  }
  if (opened) return std::make_unique<MixerBackend>(channels);
  return OpenDummyAfterClaim(channels, error);
}

MixerProbe ProbeMixerDevice(int channels) {
  MixerProbe probe;
  if (!ClaimMixer()) {
    probe.busy = true;
    return probe;
  }
  MuteAlsaDiagnostics();
  if (TryOpenDevice(probe.error)) {
    probe.backend = std::make_unique<MixerBackend>(channels);
  } else {
    mixerOwned = false;
  }
  // The probe's thread is not one of SDL's, so SDL would never free what it keeps
  // for the thread (its error text, for one) when the thread ends.
  SDL_TLSCleanup();
  return probe;
}

std::unique_ptr<AudioBackend> OpenDummyMixerBackend(int channels, const std::string& why) {
  if (!ClaimMixer()) return nullptr;
  return OpenDummyAfterClaim(channels, why);
}

#else

std::unique_ptr<AudioBackend> OpenMixerBackend(int) { return nullptr; }
MixerProbe ProbeMixerDevice(int) { return {}; }
std::unique_ptr<AudioBackend> OpenDummyMixerBackend(int, const std::string&) { return nullptr; }

#endif

}  // namespace Engine
