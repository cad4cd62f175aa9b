/*
 * Runs AudioSource and AudioListener components in a live engine and checks them against frame
 * time and the AudioSystem behind AudioService. Tests build a speaker on an inactive object,
 * activate it so that Awake runs, then step frames and read isPlaying. The listener pause is set
 * through a static call and would outlive a test, so TearDown lifts it.
 */
#include <gtest/gtest.h>

#include "engine/audio/components/AudioListener.h"
#include "engine/audio/components/AudioService.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class AudioComponentsTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    AudioListener::SetPause(false);
    EngineTest::TearDown();
  }
  AudioSystem& mixer() { return AudioService::Get().system(); }
  // An inactive object, so fields can be set before Awake, as a scene file does.
  AudioSource* MakeSource(bool playOnAwake, bool loop = false) {
    GameObject* go = GameObject::Create("Speaker");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->loop = loop;
    s->SetClip(AudioClip::Tone(440, 0.5f));
    return s;
  }
};

TEST_F(AudioComponentsTest, PlayOnAwakePlaysUntilTheClipEndsOnRealTime) {
  AudioSource* s = MakeSource(true);
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  rt().RunFrames(15);  // 0.25 s
  EXPECT_TRUE(s->isPlaying());
  // The first 15 frames leave the 0.5 s clip half played; 30 more reach 0.75 s, past its end.
  rt().RunFrames(30);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponentsTest, DisablingStopsAndDestroyingFreesTheSource) {
  AudioSource* s = MakeSource(false, true);
  s->gameObject()->SetActive(true);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  // The id is taken before the object is destroyed, because s must not be used after that.
  AudioSourceId id = s->sourceId();
  ASSERT_TRUE(mixer().IsValid(id));
  Runtime::DestroyImmediate(s->gameObject());
  EXPECT_FALSE(mixer().IsValid(id));
}

TEST_F(AudioComponentsTest, TheListenerPauseHoldsEverySourceInPlace) {
  AudioSource* s = MakeSource(true);
  s->gameObject()->SetActive(true);
  AudioListener::SetPause(true);
  EXPECT_TRUE(mixer().IsListenerPaused());
  rt().RunFrames(60);  // a second paused: nothing advances
  EXPECT_TRUE(s->isPlaying());
  AudioListener::SetPause(false);
  // 45 frames are 0.75 s, enough for the whole 0.5 s clip.
  rt().RunFrames(45);
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
