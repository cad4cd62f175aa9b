/*
 * Builds the character and brick animations in code, from sine waves and short key lists. Build
 * looks a name up in a table of builder functions and runs the one it finds, so each call makes a
 * new clip; BuildLibrary does this for every entry of Names. Each builder chains curves and events
 * onto a ClipBuilder and returns its clip. Looping clips use whole wave cycles or matching end
 * poses so that they join, while the others run once from a start pose to an end pose.
 */
#include "engine/anim/ProceduralClips.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Log.h"

namespace Engine {

namespace {

using Keys = std::vector<std::pair<float, float>>;  // (time, value)
constexpr int X = 0, Y = 1, Z = 2;
constexpr CurveProperty Pos = CurveProperty::LocalPosition, Rot = CurveProperty::LocalRotation,
                        Scl = CurveProperty::LocalScale;

// offset + amplitude * sin(2 pi (cycles * t / length + phase)), keyed every quarter
// cycle with exact slopes, so loops join without a kink.
AnimationCurve Wave(float length, float cycles, float amplitude, float offset, float phase = 0.0f) {
  std::vector<Keyframe> keys;
  // One cycle gives five keys, at 0, 1/4, 1/2, 3/4 and all of the length. The minimum of 1 keeps
  // the division by n valid. Cycles must be a whole number, or the last key would not match the
  // first and a loop would jump.
  int n = std::max(1, static_cast<int>(std::lround(cycles * 4.0f)));
  float w = 2.0f * Mathf::PI * cycles / length;
  for (int i = 0; i <= n; ++i) {
    float t = length * static_cast<float>(i) / static_cast<float>(n);
    float a = w * t + 2.0f * Mathf::PI * phase;
    // The derivative of the value per second, hence the factor w. Using it on both sides of the
    // key keeps the curve smooth there.
    float slope = amplitude * w * std::cos(a);
    keys.push_back({t, offset + amplitude * std::sin(a), slope, slope});
  }
  return AnimationCurve::WithTangents(keys);
}

std::vector<Keyframe> ToKeys(const Keys& keys) {
  std::vector<Keyframe> out;
  for (auto [t, v] : keys) out.push_back({t, v, 0.0f, 0.0f});
  return out;
}
AnimationCurve Smooth(const Keys& keys) { return AnimationCurve::Smooth(ToKeys(keys)); }
AnimationCurve Linear(const Keys& keys) { return AnimationCurve::Linear(ToKeys(keys)); }

struct ClipBuilder {
  std::shared_ptr<AnimationClip> clip;
  ClipBuilder(const char* name, float length, bool loop) : clip(std::make_shared<AnimationClip>(name, length, loop)) {}
  ClipBuilder& Curve(const char* path, CurveProperty p, int axis, AnimationCurve c) {
    clip->AddCurve(path, p, axis, std::move(c));
    return *this;
  }
  ClipBuilder& Hold(const char* path, CurveProperty p, int axis, float v) {
    return Curve(path, p, axis, AnimationCurve::Constant(v));
  }
  ClipBuilder& UniformScale(const char* path, const AnimationCurve& c) {
    // Each axis needs its own copy of c, since Curve moves its argument into the clip.
    for (int a = 0; a < 3; ++a) Curve(path, Scl, a, c);
    return *this;
  }
  ClipBuilder& Event(float time, const char* function, const char* arg = nullptr) {
    AnimationEvent e;
    e.time = time;
    e.functionName = function;
    if (arg) {
      e.arg = AnimationEvent::Arg::String;
      e.stringParameter = arg;
    }
    clip->AddEvent(std::move(e));
    return *this;
  }
};

using P = ProceduralClips;
// Curves replace a channel's rest value instead of adding to it, so body height curves have to
// include the rest height themselves.
const float BodyY = P::BodyRest.y;

// Legs swing opposite each other, arms opposite their own side's leg.
void Stride(ClipBuilder& b, float length, float legSwing, float armSwing) {
  // Half a cycle of phase flips the sign of the sine: when the left leg is at +legSwing, the right
  // one is at -legSwing.
  b.Curve(P::LegL, Rot, X, Wave(length, 1, legSwing, 0, 0.0f))
      .Curve(P::LegR, Rot, X, Wave(length, 1, legSwing, 0, 0.5f));
  // Zero adds no arm curves at all, which leaves the arms' X rotation free for the caller to
  // drive, as Carry does.
  if (armSwing != 0.0f)
    b.Curve(P::ArmL, Rot, X, Wave(length, 1, armSwing, 0, 0.5f))
        .Curve(P::ArmR, Rot, X, Wave(length, 1, armSwing, 0, 0.0f));
}

AnimationClipPtr Idle() {
  const float L = 2.0f;
  ClipBuilder b("idle", L, true);
  // A phase of 0.25 starts the body at the top of its bob. The arms mirror each other about zero:
  // a quarter of the way in, the left is at -3 and the right at 3.
  b.Curve(P::Body, Pos, Y, Wave(L, 1, 0.015f, BodyY, 0.25f))
      .Curve(P::Head, Rot, X, Wave(L, 1, 3.0f, 0.0f, 0.5f))
      .Curve(P::ArmL, Rot, Z, Wave(L, 1, 2.0f, -5.0f))
      .Curve(P::ArmR, Rot, Z, Wave(L, 1, 2.0f, 5.0f, 0.5f));
  return b.clip;
}

AnimationClipPtr Run() {
  const float L = 0.6f;
  ClipBuilder b("run", L, true);
  Stride(b, L, 35.0f, 30.0f);
  // Two bobs per stride, one for each step. The body is highest at 0 and 0.3 s, when the legs pass
  // each other, and lowest at 0.15 s, when they are at full swing; its height runs from BodyY -
  // 0.01 to BodyY + 0.05.
  b.Curve(P::Body, Pos, Y, Wave(L, 2, 0.03f, BodyY + 0.02f, 0.25f))
      .Hold(P::Body, Rot, X, 10.0f)
      .Hold(P::Head, Rot, X, -6.0f);
  return b.clip;
}

AnimationClipPtr Carry() {
  const float L = 0.6f;
  ClipBuilder b("carry", L, true);
  Stride(b, L, 30.0f, 0.0f);
  // The arms stay raised around -75 and only shake by 4 either way, in opposite phase, twice per
  // stride.
  b.Curve(P::ArmL, Rot, X, Wave(L, 2, 4.0f, -75.0f))
      .Curve(P::ArmR, Rot, X, Wave(L, 2, 4.0f, -75.0f, 0.5f))
      .Hold(P::ArmL, Rot, Z, 8.0f)
      .Hold(P::ArmR, Rot, Z, -8.0f)
      .Curve(P::Body, Pos, Y, Wave(L, 2, 0.02f, BodyY + 0.01f, 0.25f))
      .Hold(P::Body, Rot, X, 4.0f);
  return b.clip;
}

AnimationClipPtr Climb() {
  const float L = 0.8f;
  ClipBuilder b("climb", L, true);
  // Each arm moves in phase with the opposite leg. Arms range from -175 to -125 and legs from -60
  // to 0.
  b.Curve(P::ArmL, Rot, X, Wave(L, 1, 25.0f, -150.0f))
      .Curve(P::ArmR, Rot, X, Wave(L, 1, 25.0f, -150.0f, 0.5f))
      .Curve(P::LegL, Rot, X, Wave(L, 1, 30.0f, -30.0f, 0.5f))
      .Curve(P::LegR, Rot, X, Wave(L, 1, 30.0f, -30.0f))
      .Curve(P::Body, Pos, Y, Wave(L, 2, 0.02f, BodyY))
      .Hold(P::Head, Rot, X, -15.0f);
  return b.clip;
}

AnimationClipPtr ClimbEdge() {
  const float L = 0.6f;
  ClipBuilder b("climb_edge", L, false);
  // The arm and leg angles at time 0 lie inside the ranges Climb swings through, and the legs and
  // body end upright at rest height. The event sits exactly at the end, so it fires only if the
  // clip plays right through.
  b.Curve(P::ArmL, Rot, X, Smooth({{0, -160}, {0.35f, -90}, {L, -20}}))
      .Curve(P::ArmR, Rot, X, Smooth({{0, -160}, {0.35f, -90}, {L, -20}}))
      .Curve(P::LegL, Rot, X, Smooth({{0, -40}, {0.3f, -70}, {L, 0}}))
      .Curve(P::LegR, Rot, X, Smooth({{0, -10}, {0.3f, -50}, {L, 0}}))
      .Curve(P::Body, Pos, Y, Smooth({{0, BodyY}, {0.3f, BodyY + 0.15f}, {L, BodyY}}))
      .Curve(P::Body, Rot, X, Smooth({{0, 0}, {0.3f, 25}, {L, 0}}))
      .Event(L, "AnimationEnd", "ClimbEdge");
  return b.clip;
}

AnimationClipPtr Slide() {
  const float L = 0.6f;
  ClipBuilder b("slide", L, true);
  // The pose is mostly held, with small waves on top to keep it from looking frozen. The arms
  // mirror each other, from -78 to -62 on the left and 62 to 78 on the right.
  b.Hold(P::Body, Rot, X, -30.0f)
      .Curve(P::Body, Pos, Y, Wave(L, 2, 0.01f, BodyY - 0.1f))
      .Curve(P::LegL, Rot, X, Wave(L, 1, 3.0f, -75.0f))
      .Curve(P::LegR, Rot, X, Wave(L, 1, 3.0f, -75.0f, 0.5f))
      .Curve(P::ArmL, Rot, Z, Wave(L, 1, 8.0f, -70.0f))
      .Curve(P::ArmR, Rot, Z, Wave(L, 1, 8.0f, 70.0f, 0.5f))
      .Hold(P::ArmL, Rot, X, -20.0f)
      .Hold(P::ArmR, Rot, X, -20.0f)
      .Hold(P::Head, Rot, X, 15.0f);
  return b.clip;
}

AnimationClipPtr Fall() {
  const float L = 0.5f;
  ClipBuilder b("fall", L, true);
  // The right arm runs a quarter cycle ahead of the left, so the two flail out of step instead of
  // mirroring each other.
  b.Curve(P::ArmL, Rot, Z, Wave(L, 2, 25.0f, -140.0f))
      .Curve(P::ArmR, Rot, Z, Wave(L, 2, 25.0f, 140.0f, 0.25f))
      .Curve(P::LegL, Rot, X, Wave(L, 2, 25.0f, 0.0f))
      .Curve(P::LegR, Rot, X, Wave(L, 2, 25.0f, 0.0f, 0.5f))
      .Curve(P::Body, Rot, X, Wave(L, 1, 5.0f, 0.0f))
      .Hold(P::Body, Pos, Y, BodyY);
  return b.clip;
}

AnimationClipPtr GetHit() {
  const float L = 1.4f;
  // Times in seconds: down by 0.25, lying until 0.9, upright at 1.3, then still for the last 0.1.
  // Keys with equal values at down and up keep the body on the ground between them.
  const float down = 0.25f, up = 0.9f, stand = 1.3f;
  ClipBuilder b("get_hit", L, false);
  b.Curve(P::Body, Rot, X, Smooth({{0, 0}, {down, -80}, {up, -80}, {stand, 0}, {L, 0}}))
      .Curve(P::Body, Pos, Y, Smooth({{0, BodyY}, {down, 0.35f}, {up, 0.35f}, {stand, BodyY}, {L, BodyY}}))
      .Curve(P::ArmL, Rot, Z, Smooth({{0, 0}, {down, -80}, {up, -80}, {stand, 0}, {L, 0}}))
      .Curve(P::ArmR, Rot, Z, Smooth({{0, 0}, {down, 80}, {up, 80}, {stand, 0}, {L, 0}}))
      .Curve(P::LegL, Rot, X, Smooth({{0, 0}, {down, -40}, {up, -40}, {stand, 0}, {L, 0}}))
      .Curve(P::LegR, Rot, X, Smooth({{0, 0}, {down, -25}, {up, -25}, {stand, 0}, {L, 0}}))
      .Event(0.0f, "CancelAllActions")
      .Event(up, "StartToRun");
  return b.clip;
}

AnimationClipPtr Dance(int which) {
  // Any number other than 0 to 3 gets the last dance, which is how 4 reaches it.
  switch (which) {
    case 0: {  // arms overhead, swaying hips
      const float L = 1.0f;
      ClipBuilder b("dance0", L, true);
      b.Curve(P::ArmL, Rot, Z, Wave(L, 2, 20.0f, -150.0f))
          .Curve(P::ArmR, Rot, Z, Wave(L, 2, 20.0f, 150.0f, 0.5f))
          .Curve(P::Body, Rot, Z, Wave(L, 1, 6.0f, 0.0f))
          .Curve(P::Body, Pos, Y, Wave(L, 2, 0.03f, BodyY));
      return b.clip;
    }
    case 1: {  // hopping with pumping arms
      const float L = 0.5f;
      ClipBuilder b("dance1", L, true);
      // A phase of 0.75 starts the wave at its lowest point. With the offset equal to the
      // amplitude, the hop goes from BodyY up to BodyY + 0.16 at 0.25 s and back, without dipping
      // below rest height.
      b.Curve(P::Body, Pos, Y, Wave(L, 1, 0.08f, BodyY + 0.08f, 0.75f))
          .Curve(P::ArmL, Rot, X, Wave(L, 1, 60.0f, -90.0f))
          .Curve(P::ArmR, Rot, X, Wave(L, 1, 60.0f, -90.0f))
          .Curve(P::LegL, Rot, X, Wave(L, 1, 15.0f, 0.0f))
          .Curve(P::LegR, Rot, X, Wave(L, 1, 15.0f, 0.0f, 0.5f));
      return b.clip;
    }
    case 2: {  // spinning with arms out
      const float L = 1.2f;
      ClipBuilder b("dance2", L, true);
      // 0 and 360 are the same facing, so the loop joins although the value itself jumps back.
      // Linear keys keep the turn at a steady 300 degrees per second.
      b.Curve(P::Body, Rot, Y, Linear({{0, 0}, {L, 360}}))
          .Hold(P::ArmL, Rot, Z, -90.0f)
          .Hold(P::ArmR, Rot, Z, 90.0f)
          .Curve(P::Body, Pos, Y, Wave(L, 2, 0.02f, BodyY));
      return b.clip;
    }
    case 3: {  // robot: stiff arm steps and head turns
      const float L = 1.0f;
      ClipBuilder b("dance3", L, true);
      // Pairs of equal keys make each arm hold for a quarter second between moves, and the two
      // arms swap places. Each curve ends on its starting value, so the loop joins.
      b.Curve(P::ArmL, Rot, X, Linear({{0, 0}, {0.25f, -90}, {0.5f, -90}, {0.75f, 0}, {L, 0}}))
          .Curve(P::ArmR, Rot, X, Linear({{0, -90}, {0.25f, 0}, {0.5f, 0}, {0.75f, -90}, {L, -90}}))
          .Curve(P::Head, Rot, Y, Linear({{0, 0}, {0.25f, 30}, {0.5f, 30}, {0.75f, -30}, {L, 0}}))
          .Hold(P::Body, Pos, Y, BodyY);
      return b.clip;
    }
    default: {  // side steps
      const float L = 0.8f;
      ClipBuilder b("dance4", L, true);
      // The lean is half a cycle off the sideways shift, so the body tilts negative while it moves
      // to positive X. The arms share one phase and so swing the same way rather than mirroring.
      b.Curve(P::Body, Pos, X, Wave(L, 1, 0.12f, P::BodyRest.x))
          .Hold(P::Body, Pos, Y, BodyY)
          .Curve(P::Body, Rot, Z, Wave(L, 1, 8.0f, 0.0f, 0.5f))
          .Curve(P::ArmL, Rot, Z, Wave(L, 2, 30.0f, -40.0f))
          .Curve(P::ArmR, Rot, Z, Wave(L, 2, 30.0f, 40.0f))
          .Curve(P::LegL, Rot, Z, Wave(L, 1, 12.0f, 0.0f));
      return b.clip;
    }
  }
}

// Bricks: pops and punches of the whole brick's scale.
AnimationClipPtr BrickSpawn() {
  // Grows from nothing, overshoots to 1.2 and settles at full size. The other brick clips start
  // and end at 1, so they leave the scale as they found it on a brick at full size.
  ClipBuilder b("brick_spawn", 0.35f, false);
  b.UniformScale(P::BrickRoot, Smooth({{0, 0}, {0.2f, 1.2f}, {0.35f, 1}}));
  return b.clip;
}
AnimationClipPtr BrickCollect() {
  ClipBuilder b("brick_collect", 0.2f, false);
  b.UniformScale(P::BrickRoot, Smooth({{0, 1}, {0.08f, 1.3f}, {0.2f, 1}}));
  return b.clip;
}
AnimationClipPtr BrickColorChange() {
  ClipBuilder b("brick_color_change", 0.3f, false);
  b.UniformScale(P::BrickRoot, Smooth({{0, 1}, {0.1f, 1.15f}, {0.2f, 0.95f}, {0.3f, 1}}));
  return b.clip;
}

// The table is made on first use. std::less<> lets Build search with a string_view without making
// a string. Each key matches the name its builder gives the clip.
const std::map<std::string, std::function<AnimationClipPtr()>, std::less<>>& Builders() {
  static const std::map<std::string, std::function<AnimationClipPtr()>, std::less<>> builders = {
      {"idle", Idle},
      {"run", Run},
      {"carry", Carry},
      {"climb", Climb},
      {"climb_edge", ClimbEdge},
      {"slide", Slide},
      {"fall", Fall},
      {"get_hit", GetHit},
      {"dance0", [] { return Dance(0); }},
      {"dance1", [] { return Dance(1); }},
      {"dance2", [] { return Dance(2); }},
      {"dance3", [] { return Dance(3); }},
      {"dance4", [] { return Dance(4); }},
      {"brick_spawn", BrickSpawn},
      {"brick_collect", BrickCollect},
      {"brick_color_change", BrickColorChange},
  };
  return builders;
}

}  // namespace

// Has to list the same names as Builders: a name without a builder makes Build warn and return
// null, and a builder without a name here is left out of BuildLibrary.
const std::vector<std::string>& ProceduralClips::Names() {
  static const std::vector<std::string> names = {
      "idle",   "run",    "carry",  "climb",  "climb_edge", "slide",       "fall",          "get_hit",
      "dance0", "dance1", "dance2", "dance3", "dance4",     "brick_spawn", "brick_collect", "brick_color_change"};
  return names;
}

AnimationClipPtr ProceduralClips::Build(std::string_view name) {
  auto it = Builders().find(name);
  if (it == Builders().end()) {
    Log::Warning(Cat("ProceduralClips: no clip '", name, "'"));
    return nullptr;
  }
  return it->second();
}

AnimationClipLibrary ProceduralClips::BuildLibrary() {
  AnimationClipLibrary library;
  for (const std::string& name : Names()) library.Add(Build(name));
  return library;
}

// The parts differ only in path and position. The body uses the same BodyRest that BodyY is taken
// from, so clips move it about the height where it rests.
const std::vector<RigRestTransform>& ProceduralClips::CharacterRest() {
  static const std::vector<RigRestTransform> rest = {
      {Body, BodyRest, {}, Vector3::one()}, {Head, HeadRest, {}, Vector3::one()}, {ArmL, ArmLRest, {}, Vector3::one()},
      {ArmR, ArmRRest, {}, Vector3::one()}, {LegL, LegLRest, {}, Vector3::one()}, {LegR, LegRRest, {}, Vector3::one()},
  };
  return rest;
}

}  // namespace Engine
