/*
 * Tests clip animation from the bottom up: curves first, then the rotations a pose caches, clips
 * sampled into poses, the player that maps play time onto a clip, and last the built-in procedural
 * clips. The usual path is to bind a pose to a clip, sample at a time and read the entry back by
 * its path. The player tests share one clip that moves x from 0 to 10 in a second, so x is ten
 * times the clip time.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/Log.h"

using namespace Engine;

namespace {

// The two segments differ in length, so time has to be scaled by the segment's own: 2.0 is halfway
// through the two-second fall from 10 to 0, which gives 5.
TEST(AnimationCurve, LinearKeysGiveStraightSegments) {
  AnimationCurve c = AnimationCurve::Linear({{0, 0}, {1, 10}, {3, 0}});
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 5.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 0.0f);  // held before the first key
  EXPECT_FLOAT_EQ(c.Evaluate(9.0f), 0.0f);   // and after the last
}

TEST(AnimationCurve, SmoothKeysPassThroughTheKeysAndEaseAtTheEnds) {
  AnimationCurve c = AnimationCurve::Smooth({{0, 0}, {1, 10}, {2, 0}});
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 10.0f);
  EXPECT_LT(c.Evaluate(0.1f), 1.0f);  // flat start: slower than the straight line
  float mid = c.Evaluate(0.5f);
  // A straight line would give 5 here; the band around it leaves the exact tangents open.
  EXPECT_GT(mid, 4.0f);
  EXPECT_LT(mid, 6.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), mid);  // symmetric keys, symmetric curve
}

TEST(AnimationCurve, KeysOutOfOrderAreDropped) {
  // The key at time 1 comes after the one at 2 and is dropped, not sorted in. Had it been kept,
  // the value at 1 would be 100 instead of 1 on the line from 0 to 2.
  AnimationCurve c = AnimationCurve::Linear({{0, 0}, {2, 2}, {1, 100}});
  EXPECT_EQ(c.Keys().size(), 2u);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 1.0f);
}

// The hint only saves the search: any hint, stale or wild, gives the same value,
// playing forwards, backwards or jumping.
TEST(AnimationCurve, ASegmentHintNeverChangesTheValue) {
  AnimationCurve c = AnimationCurve::Smooth({{0, 0}, {0.2f, 3}, {0.5f, -1}, {0.6f, 2}, {1, 0}});
  std::vector<float> times;
  for (int i = -5; i <= 70; ++i) times.push_back(static_cast<float>(i) / 60.0f);  // forwards, past both ends
  for (int i = 70; i >= -5; --i) times.push_back(static_cast<float>(i) / 60.0f);  // and back
  for (float t : {0.5f, 0.0f, 1.0f, 0.2f, 0.61f, 0.19f}) times.push_back(t);      // keys and jumps
  for (int start : {0, 2, 3, 4, -7, 1000}) {
    // Declared outside the time loop, so whatever one call leaves in the hint is where the next
    // call starts.
    int hint = start;
    for (float t : times) {
      float plain = c.Evaluate(t);
      float hinted = c.Evaluate(t, hint);
      // Compares bytes because == would take 0 and -0 for the same value.
      EXPECT_EQ(std::memcmp(&plain, &hinted, sizeof(float)), 0) << "t " << t << " from hint " << start;
    }
  }
  int hint = 2;
  EXPECT_EQ(c.Evaluate(std::nanf(""), hint), 0.0f);  // no segment holds NaN: the first key
}

// Poses cache rotations and skip the trigonometry of axes at zero: the result
// must still be Quaternion::Euler's to the bit, signed zeros included.
TEST(AnimationPose, RotationsMatchEulerToTheBit) {
  const float angles[] = {0.0f, -0.0f, 10.0f, -10.0f, 90.0f, -90.0f, 180.0f, -180.0f, 270.0f, 360.0f,
                          -720.0f, 1e-6f, -1e-6f, 33.3f, 1e6f};
  for (float x : angles)
    for (float y : angles)
      for (float z : {0.0f, -0.0f, 45.0f, -150.0f}) {
        // The loops make 15 x 15 x 4 = 900 combinations; the ASSERT below stops at the first
        // mismatch instead of reporting hundreds.
        Quaternion fast = AnimationPose::RotationOf({x, y, z}), euler = Quaternion::Euler(x, y, z);
        ASSERT_EQ(std::memcmp(&fast, &euler, sizeof(Quaternion)), 0) << x << " " << y << " " << z;
      }

  // Through a pose: a held angle, the rest angle, and rest angles changed later.
  AnimationPose pose;
  pose.Add("Arm");
  // No clip is bound to this pose, so the channel is switched on by hand.
  pose[0].hasRotation = true;
  pose.SetRest("Arm", {}, {0, 0, -5}, Vector3::one());
  // The repeated angle exercises the cached rotation. An x of -0 compares equal to the rest's 0
  // although its bits differ, so a cache that tests with == could return the wrong rotation. The
  // last entry comes back to an angle after others have replaced it.
  for (Vector3 e : {Vector3{10, 0, 0}, Vector3{10, 0, 0}, Vector3{0, 0, -5}, Vector3{-0.0f, 0, -5}, Vector3{10, 0, 0}}) {
    pose[0].euler = e;
    pose.UpdateRotations();
    Quaternion want = Quaternion::Euler(e);
    EXPECT_EQ(std::memcmp(&pose[0].rotation, &want, sizeof(Quaternion)), 0) << e.x << " " << e.z;
  }
  // The rest moves to new angles, so a rotation cached for the old rest of -5 about z must not
  // survive. UpdateRotations isn't called again: ResetToRest alone has to leave the rotation
  // right.
  pose.SetRest("Arm", {}, {10, 0, 0}, Vector3::one());
  pose.ResetToRest();
  Quaternion rest = Quaternion::Euler({10, 0, 0});
  EXPECT_EQ(std::memcmp(&pose[0].rotation, &rest, sizeof(Quaternion)), 0);
}

TEST(AnimationClip, SamplingWritesOnlyTheCurvesChannels) {
  AnimationClip clip("wave", 1.0f, false);
  // Only the z axis is driven. At 0.5 it reads -45, while x must keep the 10 degrees of the rest
  // pose.
  clip.AddCurve("Body/ArmL", CurveProperty::LocalRotation, 2, AnimationCurve::Linear({{0, 0}, {1, -90}}));
  clip.AddCurve("Body", CurveProperty::LocalPosition, 1, AnimationCurve::Constant(2.0f));
  AnimationPose pose;
  pose.Bind(clip);
  pose.SetRest("Body", {1, 0, 3}, {}, Vector3::one());
  pose.SetRest("Body/ArmL", {}, {10, 0, 0}, {2, 2, 2});
  pose.ResetToRest();
  clip.Sample(0.5f, pose, clip.BindTo(pose));

  const PoseEntry* body = pose.Get("Body");
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->hasPosition);
  EXPECT_FALSE(body->hasRotation);
  EXPECT_EQ(body->position, (Vector3{1, 2, 3}));  // x and z from rest
  const PoseEntry* arm = pose.Get("Body/ArmL");
  ASSERT_TRUE(arm);
  EXPECT_FLOAT_EQ(arm->euler.x, 10.0f);
  EXPECT_FLOAT_EQ(arm->euler.z, -45.0f);
  EXPECT_EQ(arm->scale, (Vector3{2, 2, 2}));
  // Sample has to refresh the quaternion as well as the angles, since nothing else here updates
  // it.
  EXPECT_LT(Quaternion::Angle(arm->rotation, Quaternion::Euler(10, 0, -45)), 0.01f);

  clip.Sample(5.0f, pose);  // clamped to the end; the by-name path agrees
  EXPECT_FLOAT_EQ(pose.Get("Body/ArmL")->euler.z, -90.0f);
}

TEST(AnimationClip, EventsKeepTimeOrder) {
  AnimationClip clip("c", 1.0f, false);
  for (float t : {0.5f, 0.1f, 0.9f, 0.1f}) {
    AnimationEvent e;
    e.time = t;
    e.functionName = std::to_string(t);
    clip.AddEvent(e);
  }
  std::vector<float> times;
  for (const AnimationEvent& e : clip.Events()) times.push_back(e.time);
  // Both events at 0.1 must survive. Only times are compared, so the order between those two is
  // left open.
  EXPECT_EQ(times, (std::vector<float>{0.1f, 0.1f, 0.5f, 0.9f}));
}

// ---------------------------------------------------------------------------
// ClipPlayer

AnimationClipPtr Slide(const char* name, bool loop) {
  auto clip = std::make_shared<AnimationClip>(name, 1.0f, loop);
  // The empty path stands for the animated object itself, not a child.
  clip->AddCurve("", CurveProperty::LocalPosition, 0, AnimationCurve::Linear({{0, 0}, {1, 10}}));
  AnimationEvent e;
  e.time = 0.8f;
  e.functionName = "Near";
  e.arg = AnimationEvent::Arg::Float;
  e.floatParameter = 0.5f;
  clip->AddEvent(e);
  return clip;
}

// Get returns a pointer that is read unchecked, so call this only after a clip with a root curve
// is playing or has played.
float X(const ClipPlayer& p) { return p.GetPose().Get("")->position.x; }

TEST(ClipPlayer, OnceStopsAtTheEndAndHoldsTheLastFrame) {
  ClipPlayer player;
  player.AddClip(Slide("move", false));
  int events = 0;
  player.SetEventCallback([&](const AnimationEvent& e) {
    ++events;
    EXPECT_FLOAT_EQ(e.floatParameter, 0.5f);
  });
  EXPECT_FALSE(player.IsPlaying());
  ASSERT_TRUE(player.Play("move"));
  EXPECT_TRUE(player.IsPlaying("move"));
  player.Update(0.5f);
  EXPECT_FLOAT_EQ(X(player), 5.0f);
  // Play time reaches 1.1, past both the event at 0.8 and the end at 1.0: the event fires once and
  // x is held at 10.
  player.Update(0.6f);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FLOAT_EQ(X(player), 10.0f);
  EXPECT_EQ(events, 1);
  ASSERT_TRUE(player.Play());  // from the beginning again
  // Play must pose the first frame itself, as no Update has run since the restart.
  EXPECT_FLOAT_EQ(X(player), 0.0f);
  player.Update(2.0f);
  EXPECT_EQ(events, 2);
}

TEST(ClipPlayer, WrapModesMapPlayTimeOntoTheClip) {
  struct Case {
    WrapMode mode;
    float at;
    float x;
    bool playing;
    int events;
  };
  // Loop at 2.25 wraps to 0.25, so x is 2.5, with events at 0.8 and 1.8. PingPong at 1.25 runs
  // back to 0.75 and meets the event on both ways, at 0.8 and 1.2; by 2.9 it has met it again at
  // 2.8. ClampForever and Default both hold 10, but only ClampForever still counts as playing.
  for (Case c : {Case{WrapMode::Loop, 2.25f, 2.5f, true, 2}, Case{WrapMode::PingPong, 1.25f, 7.5f, true, 2},
                 Case{WrapMode::PingPong, 2.9f, 9.0f, true, 3}, Case{WrapMode::ClampForever, 3.0f, 10.0f, true, 1},
                 Case{WrapMode::Default, 3.0f, 10.0f, false, 1}}) {
    SCOPED_TRACE(c.at);
    ClipPlayer player;
    player.AddClip(Slide("move", false));
    player.SetWrapMode(c.mode);
    int events = 0;
    player.SetEventCallback([&](const AnimationEvent&) { ++events; });
    player.Play("move");
    // Adding 0.5 before the cast rounds to the nearest step count, 290 for 2.9 s. Small steps also
    // make sure that each crossing of the event is counted once over many updates.
    for (int i = 0; i < static_cast<int>(c.at * 100.0f + 0.5f); ++i) player.Update(0.01f);
    EXPECT_NEAR(X(player), c.x, 0.01f);
    EXPECT_EQ(player.IsPlaying(), c.playing);
    EXPECT_EQ(events, c.events);
  }
}

TEST(ClipPlayer, UnknownClipsAreLoggedAndChangeNothing) {
  ClipPlayer player;
  player.AddClip(Slide("move", true));
  player.Play("move");
  // Capturing starts after the good Play, so only messages from the failing one are counted.
  LogCapture log;
  EXPECT_FALSE(player.Play("fly"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "fly"), 1);
  EXPECT_TRUE(player.IsPlaying("move"));
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
}

// ---------------------------------------------------------------------------
// Procedural clips

TEST(ProceduralClips, EveryListedClipBuildsAndMovesSomething) {
  AnimationClipLibrary library = ProceduralClips::BuildLibrary();
  EXPECT_EQ(library.Size(), ProceduralClips::Names().size());
  std::set<std::string> rig;
  for (const auto& r : ProceduralClips::CharacterRest()) rig.insert(r.path);
  for (const std::string& name : ProceduralClips::Names()) {
    SCOPED_TRACE(name);
    AnimationClipPtr clip = library.Find(name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->Length(), 0.0f);
    EXPECT_FALSE(clip->Curves().empty());
    // True only when the name starts with the prefix, as the search is confined to position 0.
    // Such clips may animate just the object itself; the others must use paths found in the
    // character's rest list.
    bool brick = name.rfind("brick_", 0) == 0;
    for (const CurveBinding& c : clip->Curves()) {
      if (brick) EXPECT_EQ(c.path, "");
      else EXPECT_TRUE(rig.count(c.path)) << c.path;
    }
  }
}

TEST(ProceduralClips, LoopsJoinWithoutAJump) {
  for (const std::string& name : ProceduralClips::Names()) {
    AnimationClipPtr clip = ProceduralClips::Build(name);
    // A clip that plays once may end in a different pose than it began.
    if (!clip->IsLooping()) continue;
    SCOPED_TRACE(name);
    for (const CurveBinding& c : clip->Curves()) {
      float a = c.curve.Evaluate(0.0f), b = c.curve.Evaluate(clip->Length());
      if (c.property == CurveProperty::LocalRotation) b = a + Mathf::DeltaAngle(a, b);  // 360 == 0
      EXPECT_NEAR(a, b, 1e-3f) << c.path << " axis " << c.axis;
    }
  }
}

TEST(ProceduralClips, RunSwingsTheLegsOppositeEachOther) {
  AnimationClipPtr run = ProceduralClips::Build("run");
  AnimationPose pose;
  pose.Bind(*run);
  // The legs must be well apart at this moment, over 20 degrees, or the comparisons of opposite
  // signs below would prove little.
  float quarter = run->Length() / 4.0f;
  run->Sample(quarter, pose);
  float left = pose.Get(ProceduralClips::LegL)->euler.x, right = pose.Get(ProceduralClips::LegR)->euler.x;
  EXPECT_GT(std::fabs(left), 20.0f);
  EXPECT_NEAR(left, -right, 1.0f);
  float armL = pose.Get(ProceduralClips::ArmL)->euler.x;
  EXPECT_LT(armL * left, 0.0f);  // arm against its own side's leg
}

TEST(ProceduralClips, BrickPopsGrowFromNothingAndSettleAtFullSize) {
  AnimationClipPtr pop = ProceduralClips::Build("brick_spawn");
  AnimationPose pose;
  pose.Bind(*pop);
  pop->Sample(0.0f, pose);
  EXPECT_FLOAT_EQ(pose.Get("")->scale.x, 0.0f);
  pop->Sample(0.2f, pose);
  // The pop overshoots full size before it settles.
  EXPECT_GT(pose.Get("")->scale.y, 1.1f);
  pop->Sample(pop->Length(), pose);
  // An exact comparison: the last frame must land on one, not merely near it.
  EXPECT_EQ(pose.Get("")->scale, Vector3::one());
}

TEST(ProceduralClips, UnknownNamesAreLogged) {
  LogCapture log;
  EXPECT_FALSE(ProceduralClips::Build("moonwalk"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "moonwalk"), 1);
}

}  // namespace
