// Animators that hold a still pose do next to nothing per frame; these tests pin
// down that they still behave exactly as ones that work every frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/AnimatorRuntime.h"
#include "tests/engine/anim/AnimFixtures.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The brick's machine: an empty resting state, and short pops started by triggers.
const char* kBrick = R"({"name": "Brick",
  "parameters": [{"name": "OnSpawn", "type": "Trigger"}, {"name": "OnCollect", "type": "Trigger"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle"}, {"name": "Spawn", "clip": "brick_spawn"}, {"name": "Collect", "clip": "brick_collect"}],
    "transitions": [
      {"from": "Any", "to": "Spawn", "conditions": [{"parameter": "OnSpawn"}], "canTransitionToSelf": true},
      {"from": "Any", "to": "Collect", "conditions": [{"parameter": "OnCollect"}], "canTransitionToSelf": true},
      {"from": "Spawn", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
      {"from": "Collect", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}]}]})";

// One parameter of each kind, none of whose conditions holds at its default.
const char* kKinds = R"({"name": "Kinds",
  "parameters": [{"name": "F", "type": "Float"}, {"name": "I", "type": "Int"},
                 {"name": "B", "type": "Bool"}, {"name": "T", "type": "Trigger"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle"}, {"name": "Pop", "clip": "brick_collect"}],
    "transitions": [
      {"from": "Any", "to": "Pop", "conditions": [{"parameter": "F", "mode": "Greater", "value": 5}]},
      {"from": "Any", "to": "Pop", "conditions": [{"parameter": "I", "mode": "Equals", "value": 3}]},
      {"from": "Any", "to": "Pop", "conditions": [{"parameter": "B", "value": true}]},
      {"from": "Any", "to": "Pop", "conditions": [{"parameter": "T"}]}]}]})";

AnimatorRuntime Make(const char* json) {
  return AnimatorRuntime(AnimFixtures::Load(json), ProceduralClips::BuildLibrary());
}

void ExpectSamePose(const AnimatorRuntime& a, const AnimatorRuntime& b, int frame) {
  ASSERT_EQ(a.GetPose().Size(), b.GetPose().Size());
  for (size_t i = 0; i < a.GetPose().Size(); ++i) {
    const PoseEntry &x = a.GetPose()[i], &y = b.GetPose()[i];
    EXPECT_TRUE(SameBits(x.position, y.position)) << x.path << " position, frame " << frame;
    EXPECT_TRUE(SameBits(x.euler, y.euler)) << x.path << " euler, frame " << frame;
    EXPECT_TRUE(SameBits(x.scale, y.scale)) << x.path << " scale, frame " << frame;
    EXPECT_TRUE(SameBits(x.rotation, y.rotation)) << x.path << " rotation, frame " << frame;
  }
  AnimatorStateInfo p = a.GetCurrentAnimatorStateInfo(0), q = b.GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(p.fullPathHash, q.fullPathHash) << "frame " << frame;
  EXPECT_TRUE(SameBits(p.normalizedTime, q.normalizedTime)) << "frame " << frame;
  EXPECT_EQ(a.IsInTransition(0), b.IsInTransition(0)) << "frame " << frame;
}

// Runs the same script on two runtimes, the second made to resample everything
// from rest every frame (new rest values wake a runtime and void what it kept),
// and wants the same bits out of both, frame after frame.
template <class Script>
void RunBoth(AnimatorRuntime& a, AnimatorRuntime& b, int frames, Script&& script) {
  for (int f = 0; f < frames; ++f) {
    script(a, f);
    script(b, f);
    const PoseEntry& first = b.GetPose()[0];
    b.SetRest(first.path, first.restPosition, first.restEuler, first.restScale);
    a.Update(kFrame);
    b.Update(kFrame);
    ExpectSamePose(a, b, f);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(AnimatorRest, ABrickBetweenItsPopsRestsAndKeepsItsClockToTheBit) {
  AnimatorRuntime a = Make(kBrick), b = Make(kBrick);
  int rested = 0;
  RunBoth(a, b, 60 * 20, [&](AnimatorRuntime& r, int f) {
    if (&r == &a) rested += a.AtRestNow();
    if (f == 30) r.SetTrigger("OnSpawn");
    if (f == 200) r.SetTrigger("OnCollect");
    if (f == 201) r.SetTrigger("OnCollect");  // again while popping: starts over
    if (f == 900) r.Play("Spawn", 0, 0.5f);
  });
  EXPECT_GT(rested, 60 * 15);  // most of the run is spent at rest
  EXPECT_TRUE(a.AtRestNow());
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorRest, TheCharacterPlaysTheSameThroughEveryStateChange) {
  AnimatorRuntime a = AnimFixtures::Character(), b = AnimFixtures::Character();
  RunBoth(a, b, 60 * 16, [](AnimatorRuntime& r, int f) {
    r.SetFloat("Speed", (f / 50) % 3 == 1 ? 100.0f : 0.0f);  // written every frame, as the game does
    if (f == 170) r.SetTrigger("GetHit");
    if (f == 320) r.SetBool("Climb", true);
    if (f == 380) r.SetBool("ClimbEdge", true);
    if (f == 382) r.SetBool("Climb", false);
    if (f == 500) r.SetBool("Slide", true);
    if (f == 560) r.SetBool("Slide", false);
    if (f == 620) r.CrossFadeInFixedTime("Fall", 0.1f);
    if (f == 700) r.Play("Idle");
    if (f == 760) r.SetInteger("Dance", 2);
  });
}

// A parameter written with the value it holds changes nothing a transition
// could see; any other value makes the machine look again.
TEST(AnimatorRest, OnlyANewParameterValueWakesARestingMachine) {
  struct Case {
    const char* name;
    void (*same)(AnimatorRuntime&);
    void (*other)(AnimatorRuntime&);
  };
  const Case cases[] = {
      {"float", [](AnimatorRuntime& r) { r.SetFloat("F", 0.0f); }, [](AnimatorRuntime& r) { r.SetFloat("F", 1.0f); }},
      {"int", [](AnimatorRuntime& r) { r.SetInteger("I", 0); }, [](AnimatorRuntime& r) { r.SetInteger("I", 2); }},
      {"bool", [](AnimatorRuntime& r) { r.SetBool("B", false); }, [](AnimatorRuntime& r) { r.SetBool("B", true); }},
      {"trigger", [](AnimatorRuntime& r) { r.ResetTrigger("T"); }, [](AnimatorRuntime& r) { r.SetTrigger("T"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimatorRuntime r = Make(kKinds);
    r.Update(kFrame);
    r.Update(kFrame);
    ASSERT_TRUE(r.AtRestNow());
    c.same(r);
    EXPECT_TRUE(r.AtRestNow());
    r.Update(kFrame);
    EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    c.other(r);
    EXPECT_FALSE(r.AtRestNow());
    r.Update(kFrame);
    bool fires = std::string(c.name) == "bool" || std::string(c.name) == "trigger";
    EXPECT_EQ(r.GetCurrentAnimatorStateInfo(0).IsName("Pop"), fires);
  }
}

TEST(AnimatorRest, PlayAndNewRestValuesWakeItToo) {
  AnimatorRuntime r = Make(kBrick);
  r.Update(kFrame);
  r.Update(kFrame);
  ASSERT_TRUE(r.AtRestNow());
  uint32_t version = r.PoseVersion();
  for (int i = 0; i < 10; ++i) r.Update(kFrame);
  EXPECT_EQ(r.PoseVersion(), version);  // nothing to write while resting

  r.SetRest("", Vector3::zero(), Vector3::zero(), {2, 2, 2});
  EXPECT_FALSE(r.AtRestNow());
  r.Update(kFrame);
  EXPECT_NE(r.PoseVersion(), version);
  EXPECT_EQ(r.GetPose().Get("")->scale, (Vector3{2, 2, 2}));  // the idle brick shows its new rest

  r.Update(kFrame);
  ASSERT_TRUE(r.AtRestNow());
  r.Play("Collect");
  EXPECT_FALSE(r.AtRestNow());
  r.Update(kFrame);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Collect"));
  EXPECT_GT(r.GetPose().Get("")->scale.x, 1.0f);  // the pop plays from the clip, not the rest
}

}  // namespace
