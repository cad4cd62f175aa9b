// Per-frame cost of the animation and audio services: one character's state
// machine update (steady and while cross-fading), a brick's at rest, an animator
// component driving a character rig's transforms, a clip sample, and the audio
// clock with every channel busy. "allocs" counts heap allocations per iteration,
// which the per-frame paths must keep at zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/BenchMain.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/anim/components/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

const char* kController = R"({"name": "Character",
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "GetHit", "type": "Trigger"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"}, {"name": "GetHit", "clip": "get_hit"}],
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "value": 0.1}], "duration": 0.1},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "value": 0.1}], "duration": 0.1},
      {"from": "Any", "to": "GetHit", "conditions": [{"parameter": "GetHit"}], "duration": 0.05},
      {"from": "GetHit", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1}]}]})";

Engine::AnimatorRuntime MakeRuntime(const char* json) {
  auto controller = std::make_shared<Engine::AnimatorController>();
  Engine::AnimatorController::LoadJson(json, *controller, "bench");
  return Engine::AnimatorRuntime(controller, Engine::ProceduralClips::BuildLibrary());
}

Engine::AnimatorRuntime MakeCharacter() {
  Engine::AnimatorRuntime runtime = MakeRuntime(kController);
  runtime.SetEventCallback([](const Engine::AnimationEvent&) {});
  return runtime;
}

// Heap allocations per iteration since AllocationCounter::Start.
void ReportAllocs(benchmark::State& state) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(TestSupport::AllocationCounter::Stop()),
                                                benchmark::Counter::kAvgIterations);
}

// One 60 Hz update per iteration of a runtime already warmed up; `before` runs
// ahead of each update (a parameter the game sets that frame).
template <class Before>
void TimeUpdates(benchmark::State& state, Engine::AnimatorRuntime& runtime, Before&& before) {
  TestSupport::AllocationCounter::Start();
  for (auto _ : state) {
    before();
    runtime.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(runtime.GetPose().Entries().data());
  }
  ReportAllocs(state);
}

void BM_AnimatorUpdateSteady(benchmark::State& state) {
  Engine::AnimatorRuntime runtime = MakeCharacter();
  runtime.SetFloat("Speed", 100.0f);
  for (int i = 0; i < 60; ++i) runtime.Update(1.0f / 60.0f);
  TimeUpdates(state, runtime, [] {});
}
BENCHMARK(BM_AnimatorUpdateSteady);

// Speed flips every 0.2 s, so most frames blend two clips.
void BM_AnimatorUpdateCrossFading(benchmark::State& state) {
  Engine::AnimatorRuntime runtime = MakeCharacter();
  int frame = 0;
  TimeUpdates(state, runtime, [&] {
    if (frame++ % 12 == 0) runtime.SetFloat("Speed", (frame / 12) % 2 ? 100.0f : 0.0f);
  });
}
BENCHMARK(BM_AnimatorUpdateCrossFading);

// A brick lying between its pops: what most animators of a race do each frame.
void BM_AnimatorUpdateAtRest(benchmark::State& state) {
  Engine::AnimatorRuntime runtime = MakeRuntime(R"({"name": "Brick",
    "parameters": [{"name": "OnCollect", "type": "Trigger"}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle",
      "states": [{"name": "Idle"}, {"name": "Collect", "clip": "brick_collect"}],
      "transitions": [
        {"from": "Any", "to": "Collect", "conditions": [{"parameter": "OnCollect"}], "canTransitionToSelf": true},
        {"from": "Collect", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}]}]})");
  runtime.SetTrigger("OnCollect");
  for (int i = 0; i < 60; ++i) runtime.Update(1.0f / 60.0f);
  TimeUpdates(state, runtime, [] {});
}
BENCHMARK(BM_AnimatorUpdateAtRest);

// The animator component on the game's character rig, running: the state machine
// and the writes to the six limb transforms.
void BM_AnimatorComponentRunning(benchmark::State& state) {
  Engine::Log::SetLevel(Engine::LogLevel::Warning);
  Engine::Runtime::Reset();
  Engine::GameObject* go = Engine::GameObject::Create("Character");
  go->SetActive(false);
  for (const auto& part : Engine::ProceduralClips::CharacterRest()) {
    std::string path = part.path;
    size_t slash = path.rfind('/');
    Engine::Transform* parent =
        slash == std::string::npos ? go->transform() : go->transform()->Find(path.substr(0, slash));
    Engine::GameObject* limb = Engine::GameObject::Create(path.substr(slash + 1), parent);
    limb->transform()->SetLocalPosition(part.position);
  }
  auto* animator = go->AddComponent<Engine::Animator>();
  animator->controller = "Animators/Character.json";
  go->SetActive(true);
  if (!animator->ready()) {
    state.SkipWithError("no character controller");
    return;
  }
  animator->SetFloat("Speed", 100.0f);
  Engine::Runtime::Get().RunFrames(60);
  TestSupport::AllocationCounter::Start();
  for (auto _ : state) {
    animator->SetFloat("Speed", 100.0f);  // as the movement does every frame
    animator->Update();
    benchmark::DoNotOptimize(go->transform()->Find("Body")->localRotation());
  }
  ReportAllocs(state);
  Engine::Runtime::Reset();
}
BENCHMARK(BM_AnimatorComponentRunning);

void BM_ClipSample(benchmark::State& state) {
  Engine::AnimationClipPtr clip = Engine::ProceduralClips::Build("run");
  Engine::AnimationPose pose;
  pose.Bind(*clip);
  std::vector<int> binding = clip->BindTo(pose);
  float t = 0.0f;
  for (auto _ : state) {
    clip->Sample(t, pose, binding);
    t = t > 0.6f ? 0.0f : t + 0.016f;
    benchmark::DoNotOptimize(pose[0].position);
  }
}
BENCHMARK(BM_ClipSample);

void BM_AudioUpdateAllChannels(benchmark::State& state) {
  Engine::Log::SetLevel(Engine::LogLevel::Warning);
  Engine::AudioSystem audio;
  Engine::AudioConfig config;
  config.forceSilent = true;
  audio.Init(config);
  Engine::AudioSourceId src = audio.CreateSource();
  Engine::AudioClipPtr clip = Engine::AudioClip::Tone(440.0f, 1.0f);
  audio.SetClip(src, clip);
  audio.SetLoop(src, true);
  audio.Play(src);
  for (int i = 0; i < config.channels; ++i) audio.PlayOneShot(src, clip);
  TestSupport::AllocationCounter::Start();
  for (auto _ : state) {
    audio.Update(1e-6f);  // tiny steps: every voice stays busy
    benchmark::DoNotOptimize(audio.ActiveVoiceCount());
  }
  ReportAllocs(state);
}
BENCHMARK(BM_AudioUpdateAllChannels);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
