/*
 * Drives AnimatorRuntime through its public calls: a controller comes from the character fixture
 * or a small JSON machine, parameters are set, time is moved on with Update or Advance, and then
 * the state info, pose, fired events or log are read. A transition allowed by a parameter is
 * looked for after a later Update, while Play and CrossFadeInFixedTime are checked straight after
 * the call. Clips with constant curves make the pose tell which clip is playing and with what
 * weight.
 */
#include "engine/anim/AnimatorRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixtures.h"

using namespace Engine;
using AnimFixtures::Advance;

namespace {

int BaseLayer(const AnimatorRuntime& r) { return r.GetLayerIndex("Base Layer"); }

// A one-curve clip whose "" position x equals `marker`, so poses show which clip sounds.
AnimationClipPtr Marker(const char* name, float length, bool loop, float marker) {
  auto clip = std::make_shared<AnimationClip>(name, length, loop);
  // Component 0 is x. A constant curve makes the pose independent of the clip's clock, so only the
  // choice and the weight of clips can change it.
  clip->AddCurve("", CurveProperty::LocalPosition, 0, AnimationCurve::Constant(marker));
  return clip;
}

TEST(AnimatorRuntime, StartsInTheDefaultState) {
  AnimatorRuntime r = AnimFixtures::Character();
  // Other tests pass 0 as the layer without looking it up, which rests on this.
  ASSERT_EQ(BaseLayer(r), 0);
  AnimatorStateInfo info = r.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  // IsName takes the short name as well as the path with the layer in front.
  EXPECT_TRUE(info.IsName("Base Layer.Idle"));
  EXPECT_FALSE(info.IsName("Run"));
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 2.0f);
  EXPECT_FALSE(r.IsInTransition(0));
  // -1 is the default from the JSON; it is in place before the first Update.
  EXPECT_EQ(r.GetInteger("Dance"), -1);
}

TEST(AnimatorRuntime, ATriggerFiresExactlyOneTransition) {
  AnimatorRuntime r = AnimFixtures::Character();
  int getHit = AnimatorRuntime::StringToHash("GetHit");
  r.SetTrigger(getHit);
  // GetBool on a trigger tells whether it is still pending, which is how the end of the test sees
  // that it was consumed.
  EXPECT_TRUE(r.GetBool(getHit));
  int entries = 0;
  bool wasHit = false;
  // Four seconds leave time for the hit clip to end and for the fade back to Idle, both of which
  // must be over for the last check.
  for (int frame = 0; frame < 60 * 4; ++frame) {
    r.Update(1.0f / 60.0f);
    // GetHit is the next state while it fades in and the current one afterwards, until the fade
    // out ends. Looking at both makes one visit one unbroken run of true.
    bool hit = r.GetCurrentAnimatorStateInfo(0).IsName("GetHit") || r.GetNextAnimatorStateInfo(0).IsName("GetHit");
    // Counts only the change from false to true: false, true, true, false adds 1, however many
    // frames the hit lasts.
    entries += hit && !wasHit;
    wasHit = hit;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(r.GetBool(getHit));                               // consumed by the transition
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // got up again
}

TEST(AnimatorRuntime, AResetTriggerFiresNothing) {
  AnimatorRuntime r = AnimFixtures::Character();
  r.SetTrigger("GetHit");
  // No Update runs between the two calls, so no transition had a chance to take the trigger.
  r.ResetTrigger("GetHit");
  Advance(r, 0.5f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorRuntime, OnlyOneTransitionStartsPerUpdate) {
  auto controller = AnimFixtures::Load(R"({"parameters": [{"name": "Go", "type": "Bool", "default": true}],
    "layers": [{"name": "Base Layer", "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
                      {"from": "B", "to": "C", "conditions": [{"parameter": "Go"}]}]}]})");
  AnimatorRuntime r(controller, AnimationClipLibrary{});
  // Go is true from the start and neither transition has a duration, so an Update that kept
  // looking after reaching B would end in C.
  r.Update(0.01f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("B"));
  r.Update(0.01f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("C"));
}

TEST(AnimatorRuntime, AnExitTimeTransitionWaitsForItsTime) {
  AnimatorRuntime r = AnimFixtures::Character();
  r.SetTrigger("GetHit");
  Advance(r, 0.1f);  // the 0.05 s fade into the hit is over
  ASSERT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("GetHit"));
  float length = r.GetCurrentAnimatorStateInfo(0).length;
  // 0.1 + (length - 0.15) puts the state's clock at about length - 0.05, just short of the exit
  // time of 1.0.
  Advance(r, length - 0.15f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("GetHit"));
  EXPECT_FALSE(r.IsInTransition(0));
  EXPECT_LT(r.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  // The clock is now about 0.05 s past the end of the clip. That is still inside the fade, so
  // GetHit stays the current state and Idle is the next one.
  Advance(r, 0.1f);
  EXPECT_TRUE(r.IsInTransition(0));
  EXPECT_GE(r.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  EXPECT_TRUE(r.GetNextAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorRuntime, AnExitTimeBelowOneRecursOnEveryLoop) {
  auto controller = AnimFixtures::Load(R"({"parameters": [{"name": "Stop", "type": "Bool"}],
    "layers": [{"name": "Base Layer", "states": [{"name": "Loop", "clip": "loop"}, {"name": "Done"}],
      "transitions": [{"from": "Loop", "to": "Done", "hasExitTime": true, "exitTime": 0.5,
                       "conditions": [{"parameter": "Stop"}]}]}]})");
  AnimationClipLibrary clips;
  clips.Add(Marker("loop", 1.0f, true, 0.0f));
  AnimatorRuntime r(controller, clips);
  Advance(r, 1.2f);  // past the first half, condition still false
  // The clock stands at 1.2 and the exit point at 0.5 has gone by. A plain test for time >= 0.5
  // would fire now; the transition has to wait for 1.5, the same point in the second loop.
  r.SetBool("Stop", true);
  Advance(r, 0.2f);  // normalised 1.4: this loop's half is still ahead
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Loop"));
  // 1.4 + 0.15 = 1.55 passes 1.5. With no duration given, Done is the current state at once.
  Advance(r, 0.15f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Done"));
}

TEST(AnimatorRuntime, CurrentStateAndTransitionFlagAcrossACrossFade) {
  AnimatorRuntime r = AnimFixtures::Character();
  r.SetFloat("Speed", 100.0f);
  // One Update is enough to start the transition, but not to finish its fade.
  r.Update(1.0f / 60.0f);
  EXPECT_TRUE(r.IsInTransition(0));
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the source, while fading
  EXPECT_TRUE(r.GetNextAnimatorStateInfo(0).IsName("Run"));
  Advance(r, 0.05f);
  EXPECT_TRUE(r.IsInTransition(0));
  // Together with the 0.05 s above this outlasts the fade, and only now does Run become the
  // current state.
  Advance(r, 0.06f);
  EXPECT_FALSE(r.IsInTransition(0));
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  // Outside a transition there is no next state, and its info carries a hash of 0.
  EXPECT_EQ(r.GetNextAnimatorStateInfo(0).shortNameHash, 0);
  // The destination kept its own clock through the fade.
  EXPECT_NEAR(r.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.11f / 0.6f, 0.04f);
}

TEST(AnimatorRuntime, ACrossFadeBlendsThePoses) {
  auto controller = AnimFixtures::Load(R"({"parameters": [{"name": "Go", "type": "Trigger"}],
    "layers": [{"name": "Base Layer", "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}],
      "transitions": [{"from": "A", "to": "B", "duration": 1.0, "conditions": [{"parameter": "Go"}]}]}]})");
  AnimationClipLibrary clips;
  clips.Add(Marker("a", 1.0f, true, 0.0f));
  // With markers 0 and 10, the blended x is ten times the weight of B.
  clips.Add(Marker("b", 1.0f, true, 10.0f));
  AnimatorRuntime r(controller, clips);
  // Fetched once and read after every Update below, so the runtime has to keep this entry in place
  // and write new values into it. It is also filled before the first Update.
  const PoseEntry* root = r.GetPose().Get("");
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->hasPosition);
  EXPECT_FLOAT_EQ(root->position.x, 0.0f);
  r.SetTrigger("Go");
  // A step of zero length starts the transition without moving the fade on, so the next step alone
  // decides the weight: 0.25 of 1.0 gives 0.75 * 0 + 0.25 * 10 = 2.5.
  r.Update(0.0f);
  r.Update(0.25f);
  EXPECT_NEAR(root->position.x, 2.5f, 1e-4f);
  r.Update(0.5f);
  EXPECT_NEAR(root->position.x, 7.5f, 1e-4f);
  // The fade would stand at 1.25, past its end, so A no longer has a share and x is B's marker
  // itself.
  r.Update(0.5f);
  EXPECT_FALSE(r.IsInTransition(0));
  EXPECT_FLOAT_EQ(root->position.x, 10.0f);
}

// One transition A -> B guarded by a single condition; does it fire for the value?
struct ConditionCase {
  // Pasted between quotes as the declared type of the parameter, so it must be a type name the
  // loader knows.
  const char* type;
  // A whole JSON object, pasted in as the only entry of the condition list.
  const char* condition;
  const char* setter;  // "int", "float" or "bool"
  // Held as a float for each kind of parameter: cast to int for SetInteger, and true for SetBool
  // when it is not 0.
  float value;
  bool fires;
};

class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, FiresExactlyWhenTheConditionHolds) {
  const ConditionCase& c = GetParam();
  std::string json = Cat(R"({"parameters": [{"name": "P", "type": ")", c.type, R"("}],
    "layers": [{"name": "Base Layer", "states": [{"name": "A"}, {"name": "B"}],
      "transitions": [{"from": "A", "to": "B", "conditions": [)",
                         c.condition, "]}]}]}");
  LogCapture log;
  AnimatorRuntime r(AnimFixtures::Load(json), AnimationClipLibrary{});
  // A warning could mean that the loader dropped the transition. It would then never fire, and the
  // cases that expect false would pass without testing their condition.
  ASSERT_EQ(log.Count(LogLevel::Warning), 0) << json;
  std::string setter = c.setter;
  // A setter that matches none of the three names leaves the parameter at its default.
  if (setter == "int") r.SetInteger("P", static_cast<int>(c.value));
  if (setter == "float") r.SetFloat("P", c.value);
  if (setter == "bool") r.SetBool("P", c.value != 0.0f);
  r.Update(0.01f);
  EXPECT_EQ(r.GetCurrentAnimatorStateInfo(0).IsName("B"), c.fires);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    ::testing::Values(
        ConditionCase{"Int", R"({"parameter": "P", "mode": "Equals", "value": 3})", "int", 3, true},
        ConditionCase{"Int", R"({"parameter": "P", "mode": "Equals", "value": 3})", "int", 4, false},
        ConditionCase{"Int", R"({"parameter": "P", "mode": "NotEqual", "value": 3})", "int", 4, true},
        ConditionCase{"Int", R"({"parameter": "P", "mode": "NotEqual", "value": 3})", "int", 3, false},
        ConditionCase{"Int", R"({"parameter": "P", "mode": "Greater", "value": 3})", "int", 4, true},
        ConditionCase{"Int", R"({"parameter": "P", "mode": "Greater", "value": 3})", "int", 3, false},
        ConditionCase{"Int", R"({"parameter": "P", "mode": "Less", "value": 3})", "int", 2, true},
        ConditionCase{"Int", R"({"parameter": "P", "mode": "Less", "value": 3})", "int", 3, false},
        ConditionCase{"Float", R"({"parameter": "P", "mode": "Greater", "value": 0.5})", "float", 0.6f, true},
        ConditionCase{"Float", R"({"parameter": "P", "mode": "Greater", "value": 0.5})", "float", 0.5f, false},
        ConditionCase{"Float", R"({"parameter": "P", "mode": "Less", "value": 0.5})", "float", 0.4f, true},
        ConditionCase{"Float", R"({"parameter": "P", "mode": "Less", "value": 0.5})", "float", 0.5f, false},
        ConditionCase{"Bool", R"({"parameter": "P", "value": true})", "bool", 1, true},
        ConditionCase{"Bool", R"({"parameter": "P", "value": true})", "bool", 0, false},
        ConditionCase{"Bool", R"({"parameter": "P", "value": false})", "bool", 0, true},
        ConditionCase{"Bool", R"({"parameter": "P", "mode": "IfNot"})", "bool", 1, false}));

TEST(AnimatorRuntime, AllConditionsOfATransitionMustHold) {
  AnimatorRuntime r = AnimFixtures::Character();
  r.SetInteger("Dance", 2);
  r.SetFloat("Speed", 100.0f);  // Idle -> Run is listed first but Any-state ones win
  // Long enough for any fade to be over, so that the winner shows as the current state.
  Advance(r, 0.5f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Dance2"));
  EXPECT_FLOAT_EQ(r.GetCurrentAnimatorStateInfo(0).length, 0.6f);  // speed 2
}

TEST(AnimatorRuntime, UnknownOrMismatchedParametersAreLoggedOnceAndIgnored) {
  AnimatorRuntime r = AnimFixtures::Character();
  // Made after the runtime, so it counts only what the setters log.
  LogCapture log;
  // The same two mistakes are made three times, and each name may be reported only once, so a
  // write repeated every frame cannot flood the log.
  for (int i = 0; i < 3; ++i) {
    r.SetFloat("Nope", 1.0f);
    r.SetInteger("Speed", 3);  // Speed is a float
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "Nope"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Speed"), 1);
  // The integer 3 was not converted and stored; the float keeps its default.
  EXPECT_FLOAT_EQ(r.GetFloat("Speed"), 0.0f);
}

TEST(AnimatorRuntime, EventsFireOncePerPassAndAgainOnEveryLoop) {
  auto controller =
      AnimFixtures::Load(R"({"layers": [{"name": "Base Layer", "states": [{"name": "S", "clip": "s"}]}]})");
  auto clip = std::make_shared<AnimationClip>("s", 1.0f, true);
  AnimationEvent start, mid;
  start.functionName = "Start";
  mid.time = 0.3f;
  mid.functionName = "Step";
  mid.arg = AnimationEvent::Arg::Int;
  mid.intParameter = 7;
  // Added against their order in time, since start keeps the default time at the beginning of the
  // clip. What fires first must not depend on the order of these calls.
  clip->AddEvent(mid);
  clip->AddEvent(start);
  AnimationClipLibrary clips;
  clips.Add(clip);
  AnimatorRuntime r(controller, clips);
  std::vector<std::string> fired;
  r.SetEventCallback([&](const AnimationEvent& e) {
    fired.push_back(e.functionName);
    if (e.functionName == "Step") {
      EXPECT_EQ(e.intParameter, 7);
    }
  });
  // The event at the very start belongs to the first Update; 0.29 has not reached Step at 0.3.
  r.Update(0.29f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Start"}));
  // From 0.29 to 0.31, across 0.3.
  r.Update(0.02f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Start", "Step"}));
  r.Update(0.6f);  // 0.91: nothing new in this pass
  EXPECT_EQ(fired.size(), 2u);
  // 0.91 + 0.1 = 1.01, so the clock passes the end and the event at the start is due again.
  r.Update(0.1f);  // wrapped: the start of the second pass
  EXPECT_EQ(fired, (std::vector<std::string>{"Start", "Step", "Start"}));
  r.Update(0.3f);
  EXPECT_EQ(fired.back(), "Step");
  EXPECT_EQ(fired.size(), 4u);
  fired.clear();
  // From 1.31 to 4.31: Start is passed at 2, 3 and 4, Step at 2.3, 3.3 and 4.3. Checking only
  // where the clock lands would lose most of them.
  r.Update(3.0f);  // one long frame: three more passes
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "Step"), 3);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "Start"), 3);
}

TEST(AnimatorRuntime, ClipEventsReachTheCallbackOnceOnANonLoopingClip) {
  AnimatorRuntime r = AnimFixtures::Character();
  std::vector<std::string> fired;
  r.SetEventCallback([&](const AnimationEvent& e) { fired.push_back(e.functionName); });
  r.SetBool("Climb", true);
  Advance(r, 0.5f);
  // Both flags change before the next Update, so the machine sees them together and goes from the
  // climb to its edge.
  r.SetBool("Climb", false);
  r.SetBool("ClimbEdge", true);
  Advance(r, 0.3f);
  // Clearing the flag does not cut the state short: AnimationEnd still arrives below.
  r.SetBool("ClimbEdge", false);
  ASSERT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("ClimbEdge"));
  Advance(r, 1.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"AnimationEnd"}));
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorRuntime, TheHitClipCancelsThenGetsUp) {
  AnimatorRuntime r = AnimFixtures::Character();
  std::vector<std::string> fired;
  r.SetEventCallback([&](const AnimationEvent& e) { fired.push_back(e.functionName); });
  r.SetTrigger("GetHit");
  Advance(r, 3.0f);
  // The whole list is compared, so an extra, repeated or swapped event would fail as well.
  EXPECT_EQ(fired, (std::vector<std::string>{"CancelAllActions", "StartToRun"}));
}

TEST(AnimatorRuntime, ACallbackThatChangesStateStopsTheRestOfThatPass) {
  auto controller = AnimFixtures::Load(R"({"layers": [{"name": "Base Layer",
    "states": [{"name": "S", "clip": "s"}, {"name": "T"}]}]})");
  auto clip = std::make_shared<AnimationClip>("s", 1.0f, false);
  for (const char* name : {"First", "Second"}) {
    AnimationEvent e;
    // Both events have the same time, so they must fire in the order they were added.
    e.time = 0.5f;
    e.functionName = name;
    clip->AddEvent(e);
  }
  AnimationClipLibrary clips;
  clips.Add(clip);
  AnimatorRuntime r(controller, clips);
  std::vector<std::string> fired;
  r.SetEventCallback([&](const AnimationEvent& e) {
    fired.push_back(e.functionName);
    // Moves to another state while the runtime is still handing out the events of S. Second is due
    // in the same Update but belongs to a state already left, so it must not fire.
    r.Play("T");
  });
  r.Update(1.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"First"}));
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("T"));
}

TEST(AnimatorRuntime, PlayAndCrossFadeByName) {
  AnimatorRuntime r = AnimFixtures::Character();
  r.Play("Slide", 0, 0.5f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Slide"));
  // The third argument of Play is a normalised time, and it shows without an Update in between.
  EXPECT_FLOAT_EQ(r.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  r.SetBool("Slide", true);  // or Slide -> Idle fires at once
  r.CrossFadeInFixedTime("Fall", 0.2f);
  EXPECT_TRUE(r.IsInTransition(0));
  EXPECT_TRUE(r.GetNextAnimatorStateInfo(0).IsName("Fall"));
  LogCapture log;
  // An unknown name is only logged; the call must return normally.
  r.Play("Nowhere");
  EXPECT_EQ(log.Count(LogLevel::Warning, "Nowhere"), 1);
}

TEST(AnimatorRuntime, LaterLayersOverrideTheChannelsTheyDrive) {
  auto controller = AnimFixtures::Load(R"({"layers": [
    {"name": "Base Layer", "states": [{"name": "Walk", "clip": "walk"}]},
    {"name": "Arms", "states": [{"name": "Wave", "clip": "wave"}]}]})");
  auto walk = std::make_shared<AnimationClip>("walk", 1.0f, true);
  walk->AddCurve("Body", CurveProperty::LocalPosition, 1, AnimationCurve::Constant(0.9f));
  walk->AddCurve("Body/ArmL", CurveProperty::LocalRotation, 0, AnimationCurve::Constant(30.0f));
  auto wave = std::make_shared<AnimationClip>("wave", 1.0f, true);
  wave->AddCurve("Body/ArmL", CurveProperty::LocalRotation, 0, AnimationCurve::Constant(-120.0f));
  AnimationClipLibrary clips;
  clips.Add(walk);
  clips.Add(wave);
  // Both layers drive the rotation of Body/ArmL and only the first drives Body. The later layer
  // replaces the arm's value, giving -120 and not a sum of -90, and leaves the body's 0.9 alone.
  AnimatorRuntime r(controller, clips);
  r.Update(0.1f);
  EXPECT_EQ(r.GetLayerIndex("Arms"), 1);
  EXPECT_FLOAT_EQ(r.GetPose().Get("Body")->position.y, 0.9f);
  EXPECT_FLOAT_EQ(r.GetPose().Get("Body/ArmL")->euler.x, -120.0f);
}

TEST(AnimatorRuntime, MissingClipsAreLoggedAndPlayAsEmptySeconds) {
  LogCapture log;
  AnimatorRuntime r(
      AnimFixtures::Load(R"({"layers": [{"name": "Base Layer", "states": [{"name": "S", "clip": "gone"}]}]})"),
      AnimationClipLibrary{});
  // The clip is looked up while the runtime is built, so the warning is there before any Update.
  EXPECT_EQ(log.Count(LogLevel::Warning, "gone"), 1);
  // A missing clip counts as one second long, so 0.5 s is a normalised time of 0.5 and the state's
  // clock still runs.
  r.Update(0.5f);
  EXPECT_FLOAT_EQ(r.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

}  // namespace
