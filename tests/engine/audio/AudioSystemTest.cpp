/*
 * Drives AudioSystem directly, without components, and checks its clock, voices, pauses and source
 * ids. The parameterised tests run on both SDL's dummy driver and the silent backend, so the two
 * must keep the same time, which the tests move on by calling Update with a step. The
 * AudioSystemInit tests build their own systems and cover start-up and shutdown: driver fallback,
 * the background probe and who owns the mixer. Some of them set SDL_AUDIODRIVER, which the whole
 * process shares.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <SDL.h>
#if __has_include(<SDL_mixer.h>)
#include <SDL_mixer.h>
// Defined only where the SDL_mixer header is found, so builds without it leave out the direct Mix_
// checks.
#define ZELVAN_TEST_MIXER 1
#endif

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

using namespace Engine;

namespace {

enum class Backend { DummyDevice, Silent };

class AudioSystemTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // The last argument, 0, keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioConfig config;
    config.forceSilent = GetParam() == Backend::Silent;
    audio.Init(config);
  }
  void TearDown() override {
    // Shutdown comes before the counts so that they also cover what it logs.
    audio.Shutdown();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  }
  // Advances in frame-sized steps, as the engine does.
  void Run(float seconds, float step = 1.0f / 60.0f) {
    // Rounded rather than cut, so a quotient just under a whole number does not lose a frame: 0.4
    // s gives 24 steps of 1/60 s and 0.15 s gives 9.
    long frames = std::lround(seconds / step);
    for (long i = 0; i < frames; ++i) audio.Update(step);
  }

  // Declared before audio, so it is built first and destroyed last and outlives the system whose
  // messages it counts.
  LogCapture log;
  AudioSystem audio;
  AudioClipPtr halfSecond = AudioClip::Tone(440.0f, 0.5f);
};

TEST_P(AudioSystemTest, BackendIsTheOneAskedFor) {
  EXPECT_EQ(audio.IsSilent(), GetParam() == Backend::Silent) << audio.BackendName();
}

TEST_P(AudioSystemTest, PlayLastsTheClipLength) {
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, halfSecond);
  EXPECT_FALSE(audio.IsPlaying(src));
  audio.Play(src);
  EXPECT_TRUE(audio.IsPlaying(src));
  Run(0.4f);
  EXPECT_TRUE(audio.IsPlaying(src));
  EXPECT_NEAR(audio.GetTime(src), 0.4f, 0.02f);
  // 0.4 s + 0.15 s = 0.55 s, past the 0.5 s clip; the voice must be given back as well.
  Run(0.15f);
  EXPECT_FALSE(audio.IsPlaying(src));
  EXPECT_EQ(audio.ActiveVoiceCount(), 0);
}

TEST_P(AudioSystemTest, PlayAgainRestartsTheClip) {
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, halfSecond);
  audio.Play(src);
  Run(0.4f);
  audio.Play(src);
  EXPECT_NEAR(audio.GetTime(src), 0.0f, 1e-6f);
  // 0.8 s have passed since the first Play but only 0.4 s since the second, so the clip still
  // sounds. One voice means the restart replaced the first play instead of adding to it.
  Run(0.4f);
  EXPECT_TRUE(audio.IsPlaying(src));
  EXPECT_EQ(audio.ActiveVoiceCount(), 1);
}

TEST_P(AudioSystemTest, PauseHoldsThePlaceAndUnPauseContinues) {
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, halfSecond);
  audio.Play(src);
  Run(0.2f);
  audio.Pause(src);
  EXPECT_FALSE(audio.IsPlaying(src));
  EXPECT_TRUE(audio.IsPaused(src));
  Run(2.0f);
  EXPECT_NEAR(audio.GetTime(src), 0.2f, 0.02f);
  audio.UnPause(src);
  EXPECT_TRUE(audio.IsPlaying(src));
  EXPECT_FALSE(audio.IsPaused(src));
  // From 0.2 s, this reaches 0.45 s and the next run 0.55 s, past the end. Had the 2 s pause
  // counted, the clip would be over already.
  Run(0.25f);
  EXPECT_TRUE(audio.IsPlaying(src));
  Run(0.1f);
  EXPECT_FALSE(audio.IsPlaying(src));
}

TEST_P(AudioSystemTest, UnPauseOfASourceNotPausedDoesNothing) {
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, halfSecond);
  audio.UnPause(src);
  EXPECT_FALSE(audio.IsPlaying(src));
  audio.Pause(src);  // nothing under way: stays stopped, not paused
  EXPECT_FALSE(audio.IsPaused(src));
}

TEST_P(AudioSystemTest, ListenerPauseFreezesEverythingButKeepsIsPlaying) {
  AudioSourceId a = audio.CreateSource(), b = audio.CreateSource();
  audio.SetClip(a, halfSecond);
  audio.SetClip(b, halfSecond);
  audio.Play(a);
  Run(0.3f);
  audio.SetListenerPaused(true);
  Run(3.0f);
  EXPECT_TRUE(audio.IsPlaying(a));
  EXPECT_NEAR(audio.GetTime(a), 0.3f, 0.02f);
  audio.Play(b);  // started while muted: held too
  Run(3.0f);
  EXPECT_TRUE(audio.IsPlaying(b));
  EXPECT_NEAR(audio.GetTime(b), 0.0f, 1e-6f);

  audio.SetListenerPaused(false);
  // Source a goes on from 0.3 s and passes its end at 0.55 s, while b starts from 0 and reaches
  // only 0.25 s. The next 0.3 s takes b to 0.55 s as well.
  Run(0.25f);
  EXPECT_FALSE(audio.IsPlaying(a));
  EXPECT_TRUE(audio.IsPlaying(b));
  Run(0.3f);
  EXPECT_FALSE(audio.IsPlaying(b));
}

TEST_P(AudioSystemTest, ListenerUnpauseLeavesSourcePausesAlone) {
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, halfSecond);
  audio.Play(src);
  audio.Pause(src);
  audio.SetListenerPaused(true);
  // The two pauses are separate states, so lifting the listener's must not resume a source that
  // was paused on its own.
  audio.SetListenerPaused(false);
  Run(1.0f);
  EXPECT_TRUE(audio.IsPaused(src));
  EXPECT_NEAR(audio.GetTime(src), 0.0f, 1e-6f);
}

TEST_P(AudioSystemTest, OneShotsOverlapWithEachOtherAndTheClip) {
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, AudioClip::Tone(220.0f, 2.0f));
  audio.Play(src);
  AudioClipPtr blip = AudioClip::Tone(880.0f, 0.3f);
  // The shots start at 0, 0.05 and 0.1 s and last 0.3 s, so they end at 0.3, 0.35 and 0.4 s. The
  // checks below fall at 0.15 s with all three and the clip, at about 0.33 s with one shot gone,
  // and at about 0.53 s with only the clip left.
  for (int i = 0; i < 3; ++i) {
    audio.PlayOneShot(src, blip);
    Run(0.05f);
  }
  EXPECT_EQ(audio.ActiveVoiceCount(), 4);
  EXPECT_NEAR(audio.GetTime(src), 0.15f, 0.02f);  // the clip went on under them
  Run(0.18f);
  EXPECT_EQ(audio.ActiveVoiceCount(), 3);  // the first one-shot has ended
  Run(0.2f);
  EXPECT_EQ(audio.ActiveVoiceCount(), 1);
  audio.Stop(src);
  EXPECT_FALSE(audio.IsPlaying(src));
}

TEST_P(AudioSystemTest, StopAndPauseReachTheOneShots) {
  AudioSourceId src = audio.CreateSource();
  AudioSourceId other = audio.CreateSource();
  // Neither source has a clip, so a one-shot alone must make its source count as playing, and as
  // paused after Pause.
  audio.PlayOneShot(src, halfSecond);
  audio.PlayOneShot(other, halfSecond);
  EXPECT_TRUE(audio.IsPlaying(src));
  audio.Pause(src);
  EXPECT_TRUE(audio.IsPaused(src));
  EXPECT_TRUE(audio.IsPlaying(other));
  audio.Stop(src);
  EXPECT_FALSE(audio.IsPlaying(src));
  EXPECT_FALSE(audio.IsPaused(src));
  EXPECT_EQ(audio.ActiveVoiceCount(), 1);
}

TEST_P(AudioSystemTest, RunningOutOfChannelsStealsTheOldestOneShot) {
  AudioSourceId music = audio.CreateMusicSource();
  AudioSourceId clip = audio.CreateSource();
  AudioSourceId shots = audio.CreateSource();
  audio.SetClip(music, halfSecond);
  audio.SetLoop(music, true);
  audio.SetClip(clip, halfSecond);
  audio.Play(music);
  audio.Play(clip);
  // With the two clips this asks for 62 voices. The count must stop at the channel limit, and
  // since both clips keep sounding, only one-shots may give way.
  for (int i = 0; i < 60; ++i) audio.PlayOneShot(shots, halfSecond);
  EXPECT_EQ(audio.ActiveVoiceCount(), AudioConfig{}.channels);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_TRUE(audio.IsPlaying(clip));
}

TEST_P(AudioSystemTest, LoopingGoesOnUntilStopped) {
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, AudioClip::Tone(330.0f, 0.25f));
  audio.SetLoop(src, true);
  audio.Play(src);
  // 1.1 s is four rounds of 0.25 s and 0.1 s more, so GetTime gives the place within the current
  // round, not the total played.
  Run(1.1f);
  EXPECT_TRUE(audio.IsPlaying(src));
  EXPECT_NEAR(audio.GetTime(src), 0.1f, 0.03f);
  audio.Stop(src);
  EXPECT_FALSE(audio.IsPlaying(src));
}

TEST_P(AudioSystemTest, PitchChangesHowLongTheClipLasts) {
  struct Case {
    float pitch;
    float expectedSeconds;
  };
  // The length is 0.5 s divided by the size of the pitch, within limits. A pitch of 2 gives 0.25
  // s, and -1 gives 0.5 s because the sign does not count. 9 lasts as long as 3, the upper limit.
  // 0 lasts 10 s, which is 0.5 / 0.05, so 0.05 acts as the lower limit.
  for (Case c : {Case{2.0f, 0.25f}, Case{-1.0f, 0.5f}, Case{0.5f, 1.0f}, Case{3.0f, 0.5f / 3.0f},
                 Case{9.0f, 0.5f / 3.0f}, Case{0.0f, 10.0f}}) {
    SCOPED_TRACE(c.pitch);
    AudioSourceId src = audio.CreateSource();
    audio.SetClip(src, halfSecond);
    audio.SetPitch(src, c.pitch);
    audio.Play(src);
    // Checked 0.05 s before and after the expected end, which leaves room for whole frames.
    Run(c.expectedSeconds - 0.05f);
    EXPECT_TRUE(audio.IsPlaying(src));
    Run(0.1f);
    EXPECT_FALSE(audio.IsPlaying(src));
    audio.DestroySource(src);
  }
}

TEST_P(AudioSystemTest, OnlyOneMusicSourceSoundsAtATime) {
  AudioSourceId first = audio.CreateMusicSource(), second = audio.CreateMusicSource();
  audio.SetClip(first, halfSecond);
  audio.SetClip(second, halfSecond);
  audio.SetLoop(first, true);
  audio.Play(first);
  audio.PlayOneShot(first, halfSecond);  // one-shots never take the music channel
  // This takes the music channel from first, which then counts as playing only through its
  // one-shot. That shot ends within the 0.6 s run, and first falls silent although it loops:
  // stopping second does not give the channel back.
  audio.Play(second);
  EXPECT_TRUE(audio.IsPlaying(second));
  EXPECT_TRUE(audio.IsPlaying(first));  // its one-shot still sounds
  audio.Stop(second);
  Run(0.6f);
  EXPECT_FALSE(audio.IsPlaying(first));
}

TEST_P(AudioSystemTest, StaleIdsAreCaughtAndHarmless) {
  AudioSourceId old = audio.CreateSource();
  audio.DestroySource(old);
  // The freed slot is used again, so the index alone cannot tell the two ids apart. If IsValid
  // went by index only, the Stop and SetVolume calls on the old id would hit the new source.
  AudioSourceId reused = audio.CreateSource();
  EXPECT_EQ(reused.index, old.index);
  EXPECT_FALSE(audio.IsValid(old));
  EXPECT_TRUE(audio.IsValid(reused));
  audio.SetClip(reused, halfSecond);
  audio.Play(reused);
  audio.Stop(old);
  audio.SetVolume(old, 0.0f);
  EXPECT_TRUE(audio.IsPlaying(reused));
  EXPECT_FLOAT_EQ(audio.GetVolume(reused), 1.0f);
  EXPECT_FALSE(audio.IsValid(AudioSourceId{}));
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSystemTest, ::testing::Values(Backend::DummyDevice, Backend::Silent),
                         [](const auto& info) { return info.param == Backend::Silent ? "Silent" : "DummyDevice"; });

TEST(AudioSystemInit, FallsBackToTheDummyDriverWithOneWarning) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied, because a later setenv may invalidate the pointer that getenv returned.
  std::string saved = previous ? previous : "";
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "probed on a worker thread" : "probed at once");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    AudioSystem audio;
    AudioConfig config;
    config.probeInBackground = background;
    audio.Init(config);
    // Needed for the background round, where the warning and the final backend are known only once
    // the worker has answered.
    audio.WaitForDevice();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FALSE(audio.IsSilent());
    EXPECT_NE(audio.BackendName().find("dummy"), std::string::npos) << audio.BackendName();
    AudioSourceId src = audio.CreateSource();
    audio.SetClip(src, AudioClip::Tone(440.0f, 0.1f));
    audio.Play(src);
    EXPECT_TRUE(audio.IsPlaying(src));
    audio.Shutdown();
    // SDL hints belong to the whole process, so a driver hint left from one round could affect the
    // next.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  // Must undo the bad driver name: other tests call setenv without overwriting, and would keep it
  // instead of choosing dummy.
  if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

// The window opens while the device is probed: sounds started before it answers keep
// their clock and move onto the device, paused ones staying paused.
TEST(AudioSystemInit, ABackgroundProbeMovesWhatPlaysOntoTheDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  LogCapture log;
  AudioSystem audio;
  AudioConfig config;
  config.probeInBackground = true;
  audio.Init(config);
  AudioSourceId music = audio.CreateMusicSource(), held = audio.CreateSource();
  audio.SetClip(music, AudioClip::Tone(220.0f, 2.0f));
  audio.SetLoop(music, true);
  audio.SetClip(held, AudioClip::Tone(440.0f, 2.0f));
  audio.Play(music);
  audio.Play(held);
  audio.Pause(held);
  audio.Update(0.25f);
  audio.WaitForDevice();
  EXPECT_FALSE(audio.IsSilent()) << audio.BackendName();
  EXPECT_EQ(log.Count(LogLevel::Info, "dummy"), 1);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_TRUE(audio.IsPaused(held));
  EXPECT_NEAR(audio.GetTime(music), 0.25f, 1e-4f);
#ifdef ZELVAN_TEST_MIXER
  // Asks SDL_mixer itself rather than the system's own records. With -1, Mix_Paused counts the
  // paused channels among all of them, and held is the only one.
  EXPECT_EQ(Mix_Playing(AudioSystem::MusicChannel), 1);
  EXPECT_EQ(Mix_Paused(-1), 1);
#endif
  // The 2 s music now stands at 2.25 s in all, so it still plays only because it loops.
  audio.Update(2.0f);  // the clock still ends and loops them
  EXPECT_TRUE(audio.IsPlaying(music));
  audio.UnPause(held);  // held since 0 s into its 2 s clip
  audio.Update(2.1f);
  EXPECT_FALSE(audio.IsPlaying(held));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(AudioSystemInit, ShutdownDuringABackgroundProbeFreesTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  AudioConfig config;
  config.probeInBackground = true;
  {
    AudioSystem first;
    first.Init(config);
  }  // destroyed before the probe was ever polled
  AudioSystem second;
  // This can get a device only if the first system's destructor dealt with its unfinished probe
  // and let go of the mixer.
  second.Init();
  EXPECT_FALSE(second.IsSilent());
}

TEST(AudioSystemInit, ASecondSystemStaysSilentWhileTheFirstOwnsTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  LogCapture log;
  AudioSystem first, second;
  first.Init();
  second.Init();
  EXPECT_FALSE(first.IsSilent());
  EXPECT_TRUE(second.IsSilent());
  EXPECT_EQ(log.Count(LogLevel::Warning, "already owns"), 1);
  first.Shutdown();
  // Init may be called again on a system that came up silent, and this time it gets the device.
  second.Init();  // the mixer is free again
  EXPECT_FALSE(second.IsSilent());
}

}  // namespace

namespace {

TEST(AudioSystemInit, AListenerPauseSetBeforeInitHoldsTheFirstSounds) {
  AudioSystem audio;
  audio.SetListenerPaused(true);  // the sound setting is read before audio starts
  AudioConfig config;
  config.forceSilent = true;
  audio.Init(config);
  AudioSourceId src = audio.CreateSource();
  audio.SetClip(src, AudioClip::Tone(440.0f, 0.1f));
  audio.Play(src);
  // Ten times the clip's length passes in one step, yet the clip must not move at all.
  audio.Update(1.0f);
  EXPECT_TRUE(audio.IsPlaying(src));
  EXPECT_FLOAT_EQ(audio.GetTime(src), 0.0f);
  audio.SetListenerPaused(false);
  audio.Update(0.2f);
  EXPECT_FALSE(audio.IsPlaying(src));
}

}  // namespace
