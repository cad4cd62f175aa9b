/*
 * Keeps a table of voices, one per mixing channel, and a table of sources that holds the settings
 * a game changes. Playing copies a source's settings into a voice and starts the backend channel
 * with the same index; Update then moves each running voice along its clip and frees the channel
 * at the end. As a voice holds its own clip, pitch and loop flag, the silent backend can be
 * exchanged for a real device while sounds are under way. Playback needs Init first, since it
 * makes both the backend and the voices.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace Engine {

// Until Init there is no backend and the voice table is empty, so Play, Pause and Stop return
// early, while sources can already be created and set up.
AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() { Shutdown(); }

// ---------------------------------------------------------------------------
// Lifecycle

void AudioSystem::Init(const AudioConfig& config) {
  Shutdown();
  // One channel is reserved for music, so two is the least that leaves AllocateChannel an ordinary
  // one to return; with one it would return -1.
  int channels = std::max(2, config.channels);
  voices_.assign(static_cast<size_t>(channels), Voice{});
  if (!config.forceSilent && config.probeInBackground) {
    // The worker gets the channel count by value and touches no member, so the main thread can go
    // on using the voices without a lock.
    probe_ = std::async(std::launch::async, [channels] { return ProbeMixerDevice(channels); });
    backend_ = std::make_unique<SilentAudioBackend>();
    return;  // logged when the probe answers
  }
  if (!config.forceSilent) backend_ = OpenMixerBackend(channels);
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
  Log::Info(Cat("Audio: ", backend_->Describe(), ", ", channels, " channels"));
}

void AudioSystem::WaitForDevice() {
  if (!probe_.valid()) return;
  probe_.wait();
  AttachProbedDevice();
}

// Sounds under way restart from their beginning on the device (a mixer chunk cannot
// start midway); the clock keeps their place, so they end when they would have.
void AudioSystem::AttachProbedDevice() {
  // get() leaves the future invalid, so Update and WaitForDevice attach a given probe only once.
  MixerProbe probe = probe_.get();
  std::unique_ptr<AudioBackend> found = std::move(probe.backend);
  // Busy means another system owns the mixer; the dummy driver needs the same claim, so the silent
  // backend stays.
  if (!found && !probe.busy) found = OpenDummyMixerBackend(static_cast<int>(voices_.size()), probe.error);
  if (found) {
    backend_ = std::move(found);
    for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
      const Voice& v = voices_[static_cast<size_t>(c)];
      if (!v.active) continue;
      const Source* s = Get(v.owner);
      backend_->Start(c, v.clip, v.pitch, v.loop, (s ? s->volume : 1.0f) * v.volumeScale);
      // Start sets the channel sounding, so a voice held by its source or by the listener has to
      // be paused again on the new device.
      if (v.sourcePaused || listenerPaused_) backend_->Pause(c);
    }
  }
  Log::Info(Cat("Audio: ", backend_->Describe(), ", ", voices_.size(), " channels"));
}

void AudioSystem::Shutdown() {
  // The worker's device, if it found one, closes with the rest.
  if (probe_.valid()) probe_.get();
  // With no backend there is nothing to halt. Sources made before the first Init therefore survive
  // the Shutdown call inside it; a later Init clears them.
  if (!backend_) return;
  // Voices are released while the backend still exists, because ReleaseVoice halts the channel
  // through it.
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) ReleaseVoice(c);
  backend_.reset();
  voices_.clear();
  sources_.Clear();
}

bool AudioSystem::IsSilent() const { return !backend_ || backend_->IsSilent(); }
std::string AudioSystem::BackendName() const { return backend_ ? backend_->Describe() : "none"; }

// Hot path: runs every frame, touches only the fixed voice table.
void AudioSystem::Update(float unscaledDt) {
  // A wait of zero seconds only polls, so the frame never blocks on the probe. It comes before the
  // pause test so that a device is attached even while the listener is paused.
  if (probe_.valid() && probe_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) AttachProbedDevice();
  if (listenerPaused_ || unscaledDt <= 0.0f) return;
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    Voice& v = voices_[static_cast<size_t>(c)];
    if (!v.active || v.sourcePaused) continue;
    // Position counts clip seconds: at speed 2, a frame of 0.5 s moves it by 1.0.
    v.position += unscaledDt * v.speed;
    if (v.position < v.length) continue;
    // The remainder carries over the loop point: position 2.25 in a 1.0 s clip becomes 0.25. A
    // clip of zero length has no remainder to take, so it ends even when looping.
    if (v.loop && v.length > 0.0f) {
      v.position = std::fmod(v.position, v.length);
    } else {
      ReleaseVoice(c);
    }
  }
}

// ---------------------------------------------------------------------------
// Sources

AudioSourceId AudioSystem::NewSource(bool music) {
  AudioSourceId id = sources_.Add();
  sources_.Expect(id).music = music;
  return id;
}

AudioSourceId AudioSystem::CreateSource() { return NewSource(false); }
AudioSourceId AudioSystem::CreateMusicSource() { return NewSource(true); }

void AudioSystem::DestroySource(AudioSourceId id) {
  if (!Get(id)) return;
  // Stop must come before Remove: it looks the source up by id, and after removal it would find
  // nothing and leave the voices running.
  Stop(id);
  sources_.Remove(id);
}

AudioSystem::Source* AudioSystem::Get(AudioSourceId id) { return sources_.Get(id); }
const AudioSystem::Source* AudioSystem::Get(AudioSourceId id) const { return const_cast<AudioSystem*>(this)->Get(id); }
bool AudioSystem::IsValid(AudioSourceId id) const { return Get(id) != nullptr; }

void AudioSystem::SetClip(AudioSourceId id, AudioClipPtr clip) {
  // A voice under way keeps the clip it started with; the new one is heard from the next Play.
  if (Source* s = Get(id)) s->clip = std::move(clip);
}
AudioClipPtr AudioSystem::GetClip(AudioSourceId id) const {
  const Source* s = Get(id);
  return s ? s->clip : nullptr;
}

void AudioSystem::SetLoop(AudioSourceId id, bool loop) {
  Source* s = Get(id);
  if (!s) return;
  s->loop = loop;
  // The clock follows at once; the mixer channel keeps the loop flag it started
  // with until the next Play (the game sets looping before it plays).
  int main = MainVoice(id);
  if (main >= 0) voices_[static_cast<size_t>(main)].loop = loop;
}
bool AudioSystem::GetLoop(AudioSourceId id) const {
  const Source* s = Get(id);
  return s && s->loop;
}

void AudioSystem::SetVolume(AudioSourceId id, float volume) {
  Source* s = Get(id);
  if (!s) return;
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    const Voice& v = voices_[static_cast<size_t>(c)];
    // A source at 0.5 with a one-shot scaled by 0.5 gives 0.25. An active voice implies a backend,
    // so none is tested for here.
    if (v.active && v.owner == id) backend_->SetVolume(c, s->volume * v.volumeScale);
  }
}
float AudioSystem::GetVolume(AudioSourceId id) const {
  const Source* s = Get(id);
  return s ? s->volume : 0.0f;
}

void AudioSystem::SetPitch(AudioSourceId id, float pitch) {
  // NaN and infinity become 1. Rounding to steps waits for EffectivePitch, so GetPitch returns the
  // clamped value unrounded.
  if (Source* s = Get(id)) s->pitch = std::isfinite(pitch) ? std::clamp(pitch, -MaxPitch, MaxPitch) : 1.0f;
}
float AudioSystem::GetPitch(AudioSourceId id) const {
  const Source* s = Get(id);
  return s ? s->pitch : 1.0f;
}

float AudioSystem::EffectivePitch(float pitch) {
  // 1.234 gives 1.23, 0 gives 0.05 and -0.02 gives -0.05. The sign is read from the unrounded
  // pitch, as a tiny negative one rounds to zero. The floor keeps the speed above zero, so the
  // clock can reach the clip's end.
  float q = std::round(pitch * 100.0f) / 100.0f;
  if (std::fabs(q) < MinPitchMagnitude) q = pitch < 0 ? -MinPitchMagnitude : MinPitchMagnitude;
  return q;
}

// ---------------------------------------------------------------------------
// Playback

int AudioSystem::MainVoice(AudioSourceId id) const {
  // There is at most one match, because Play releases the source's earlier voice before it starts
  // another.
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    const Voice& v = voices_[static_cast<size_t>(c)];
    if (v.active && !v.oneShot && v.owner == id) return c;
  }
  return -1;
}

// A free ordinary channel, else the oldest one-shot, else the oldest sound at all.
int AudioSystem::AllocateChannel(bool music) {
  // The music channel is returned even when occupied; StartVoice releases whatever plays there.
  if (music) return MusicChannel;
  int oldestOneShot = -1, oldest = -1;
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    if (c == MusicChannel) continue;
    const Voice& v = voices_[static_cast<size_t>(c)];
    if (!v.active) return c;
    // A lower serial is older. With all channels taken by a source's own clip (serial 5) and
    // one-shots 7 and 9, one-shot 7 gives way although 5 is older.
    if (v.oneShot && (oldestOneShot < 0 || v.serial < voices_[static_cast<size_t>(oldestOneShot)].serial))
      oldestOneShot = c;
    if (oldest < 0 || v.serial < voices_[static_cast<size_t>(oldest)].serial) oldest = c;
  }
  return oldestOneShot >= 0 ? oldestOneShot : oldest;
}

void AudioSystem::StartVoice(int channel, AudioSourceId owner, const Source& src, const AudioClipPtr& clip,
                             bool oneShot, float volumeScale) {
  ReleaseVoice(channel);
  float pitch = EffectivePitch(src.pitch);
  Voice& v = voices_[static_cast<size_t>(channel)];
  v.owner = owner;
  v.active = true;
  v.oneShot = oneShot;
  // One-shots ignore the source's loop flag, so they end by themselves.
  v.loop = !oneShot && src.loop;
  v.sourcePaused = false;
  v.volumeScale = volumeScale;
  v.pitch = pitch;
  v.speed = std::fabs(pitch);
  v.position = 0.0f;
  v.length = clip->Length();
  v.serial = nextSerial_++;
  v.clip = clip;
  // A channel the device finishes early stays ours until the clock ends the voice,
  // so the mixer never hands it to another sound behind our back.
  backend_->Start(channel, clip, pitch, v.loop, src.volume * volumeScale);
  if (listenerPaused_) backend_->Pause(channel);
}

void AudioSystem::ReleaseVoice(int channel) {
  Voice& v = voices_[static_cast<size_t>(channel)];
  if (!v.active) return;
  backend_->Halt(channel);
  // The reset also drops the voice's hold on its clip and marks the channel free for
  // AllocateChannel.
  v = Voice{};
}

void AudioSystem::Play(AudioSourceId id) {
  Source* s = Get(id);
  if (!s || !backend_) return;
  if (!s->clip) {
    Log::Debug("Audio: Play on a source with no clip");
    return;
  }
  int main = MainVoice(id);
  // Releasing first lets the new sound reuse this channel and keeps MainVoice unambiguous.
  if (main >= 0) ReleaseVoice(main);
  s->paused = false;
  // Unpausing restores the one-shots too, as Play resumes the source as a whole.
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    Voice& v = voices_[static_cast<size_t>(c)];
    if (v.active && v.owner == id && v.sourcePaused) {
      v.sourcePaused = false;
      if (!listenerPaused_) backend_->Resume(c);
    }
  }
  StartVoice(AllocateChannel(s->music), id, *s, s->clip, false, 1.0f);
}

void AudioSystem::PlayOneShot(AudioSourceId id, AudioClipPtr clip, float volumeScale) {
  const Source* s = Get(id);
  // StartVoice reads the clip's length, so a null clip has to be turned away here.
  if (!s || !backend_ || !clip) return;
  StartVoice(AllocateChannel(false), id, *s, clip, true, std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSystem::Pause(AudioSourceId id) {
  Source* s = Get(id);
  if (!s || !backend_) return;
  bool any = false;
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    Voice& v = voices_[static_cast<size_t>(c)];
    if (!v.active || v.owner != id || v.sourcePaused) continue;
    v.sourcePaused = true;
    backend_->Pause(c);
    any = true;
  }
  // The flag is set only if a sound was really held, so pausing an idle source leaves nothing for
  // UnPause to do.
  if (any) s->paused = true;
}

void AudioSystem::UnPause(AudioSourceId id) {
  Source* s = Get(id);
  if (!s || !backend_ || !s->paused) return;
  s->paused = false;
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    Voice& v = voices_[static_cast<size_t>(c)];
    if (!v.active || v.owner != id || !v.sourcePaused) continue;
    v.sourcePaused = false;
    // Under a listener pause the channel stays held; SetListenerPaused(false) resumes it later, as
    // sourcePaused is now clear.
    if (!listenerPaused_) backend_->Resume(c);
  }
}

void AudioSystem::Stop(AudioSourceId id) {
  Source* s = Get(id);
  if (!s || !backend_) return;
  s->paused = false;
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    const Voice& v = voices_[static_cast<size_t>(c)];
    if (v.active && v.owner == id) ReleaseVoice(c);
  }
}

bool AudioSystem::IsPlaying(AudioSourceId id) const {
  if (!Get(id)) return false;
  for (const Voice& v : voices_)
    if (v.active && v.owner == id && !v.sourcePaused) return true;
  return false;
}

bool AudioSystem::IsPaused(AudioSourceId id) const {
  const Source* s = Get(id);
  if (!s || !s->paused) return false;
  // The flag alone is not enough: a held voice can lose its channel to a newer sound while the
  // source still counts as paused.
  for (const Voice& v : voices_)
    if (v.active && v.owner == id && v.sourcePaused) return true;
  return false;
}

float AudioSystem::GetTime(AudioSourceId id) const {
  int main = Get(id) ? MainVoice(id) : -1;
  return main >= 0 ? voices_[static_cast<size_t>(main)].position : 0.0f;
}

void AudioSystem::SetListenerPaused(bool paused) {
  // With no backend the flag is just stored; StartVoice reads it for later sounds.
  if (paused == listenerPaused_ || !backend_) {
    listenerPaused_ = paused;
    return;
  }
  listenerPaused_ = paused;
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    const Voice& v = voices_[static_cast<size_t>(c)];
    // A voice its source has paused is already held, and must stay so when the listener resumes.
    if (!v.active || v.sourcePaused) continue;
    if (paused) backend_->Pause(c);
    else backend_->Resume(c);
  }
}

int AudioSystem::ActiveVoiceCount() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

}  // namespace Engine
