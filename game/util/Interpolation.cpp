/*
 * Moves a transform or a material colour to a target over time, in coroutines started on a host
 * behaviour. Each routine applies the blend for p, adds the frame's share of the duration and
 * waits a frame, until p reaches 1; the exact target is then set, as p rarely lands on 1.
 * Transforms are held by handle and tested again after each wait, so a destroyed one ends the
 * routine. A seeded generator for repeatable integers stands apart from these.
 */
#include "game/util/Interpolation.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Material.h"

namespace Zelvan::Utility {

using Engine::Quaternion;
using Engine::Vector3;

Quaternion QuaternionLerp(Quaternion a, Quaternion b, float t) {
  // A quaternion and its negation are the same rotation; flipping b when the dot product is
  // negative makes the blend take the shorter way round.
  if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

void Lerper::LocalRotationLerp(Engine::Behaviour* host, Quaternion target, float duration) {
  host->StartCoroutine(LerpToTargetRotation(host->transform(), target, duration));
}

// p grows by dt / duration; a zero duration makes it infinite after the first frame,
// and the target is then set exactly.
Engine::Routine Lerper::LerpToTargetRotation(Engine::Handle<Engine::Transform> t, Quaternion target, float duration) {
  if (!t) co_return;
  // Read once at the start, so rotations that other code sets during the run are overwritten on
  // the next frame.
  Quaternion start = t->localRotation();
  float p = 0;
  while (p < 1) {
    if (!t) co_return;
    t->SetLocalRotation(QuaternionLerp(start, target, p));
    p += Engine::Time::deltaTime() / duration;
    co_await Engine::NextFrame();
  }
  if (t) t->SetLocalRotation(target);
}

void Lerper::WorldRotationLerp(Engine::Behaviour* host, Quaternion target, float duration) {
  host->StartCoroutine(LerpToTargetWorldRotation(host->transform(), target, duration));
}

Engine::Routine Lerper::LerpToTargetWorldRotation(Engine::Handle<Engine::Transform> t, Quaternion target,
                                                  float duration) {
  if (!t) co_return;
  Quaternion start = t->rotation();
  float p = 0;
  while (p < 1) {
    if (!t) co_return;
    t->SetRotation(QuaternionLerp(start, target, p));
    p += Engine::Time::deltaTime() / duration;
    co_await Engine::NextFrame();
  }
  if (t) t->SetRotation(target);
}

void Lerper::ColorChange(Engine::Behaviour* host, std::shared_ptr<Engine::Material> material, Engine::Color a,
                         Engine::Color b, float duration, bool ignoreTimeScale) {
  host->StartCoroutine(ColorLerp(std::move(material), a, b, duration, ignoreTimeScale));
}

Engine::Routine Lerper::ColorLerp(std::shared_ptr<Engine::Material> material, Engine::Color a, Engine::Color b,
                                  float duration, bool ignoreTimeScale) {
  // The routine shares ownership of the material, so one test is enough and none is needed after
  // the waits.
  if (!material) co_return;
  float p = 0;
  while (p < 1) {
    material->SetColor("_BaseColor", Engine::Color::Lerp(a, b, p));
    // With ignoreTimeScale the fade goes on while the game is paused; without it p stops growing
    // until time runs again.
    p += (ignoreTimeScale ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime()) / duration;
    co_await Engine::NextFrame();
  }
  material->SetColor("_BaseColor", b);
}

Vector3 Slerper::SlerpVectors(Vector3 a, Vector3 b, float t) {
  float la = a.magnitude(), lb = b.magnitude();
  // A vector of almost no length has no usable direction, so the blend is linear.
  if (la < 1e-6f || lb < 1e-6f) return Vector3::LerpUnclamped(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  float dot = Engine::Mathf::Clamp(Vector3::Dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(dot) * t;
  // The part of nb perpendicular to na; the two span the plane of the turn. For a = (2,0,0), b =
  // (0,4,0) and t = 0.5 the angle is 45 degrees and the length 3, giving about (2.12, 2.12, 0).
  Vector3 rel = nb - na * dot;
  if (rel.sqrMagnitude() < 1e-12f) {
    // Same direction: there is no angle to turn through and only the length changes.
    if (dot > 0) return na * (la + (lb - la) * t);
    // Opposite vectors span no plane: turn through one perpendicular to a, upwards
    // where a is horizontal, so the blend moves along an arc instead of jumping.
    rel = Vector3::Cross(Vector3::Cross(na, Vector3::up()), na);
    // A vertical a has no cross product with up, so right is used to find the perpendicular.
    if (rel.sqrMagnitude() < 1e-12f) rel = Vector3::Cross(Vector3::Cross(na, Vector3::right()), na);
  }
  Vector3 dir = na * std::cos(theta) + rel.normalized() * std::sin(theta);
  return dir * (la + (lb - la) * t);
}

void Slerper::LocalSlerp(Engine::Behaviour* host, Vector3 target, float duration, Vector3 dir, bool quadrartic) {
  host->StartCoroutine(SlerpToTarget(host->transform(), target, duration, dir, quadrartic));
}

Engine::Routine Slerper::SlerpToTarget(Engine::Handle<Engine::Transform> t, Vector3 target, float duration, Vector3 dir,
                                       bool quadrartic) {
  if (!t) co_return;
  // The difference of the two positions is halved, not their sum, as authored arcs expect.
  Vector3 centre = (target - t->localPosition()) / 2.0f + dir;
  Vector3 startRel = t->localPosition() - centre;
  Vector3 endRel = target - centre;
  float p = 0;
  while (p < 1) {
    if (!t) co_return;
    // The fourth power starts slowly and ends fast: at p = 0.5 only 0.0625 of the arc is done.
    float q = quadrartic ? p * p * p * p : p;
    t->SetLocalPosition(SlerpVectors(startRel, endRel, q) + centre);
    p += Engine::Time::deltaTime() / duration;
    co_await Engine::NextFrame();
  }
  if (t) t->SetLocalPosition(target);
}

int SeededRandom::Next(int lo, int hi) {
  // splitmix64
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The state has already advanced here, so a call with an empty range still uses up one step of
  // the sequence.
  if (hi <= lo) return lo;
  // The remainder keeps the result below hi: for lo = 2 and hi = 5 it is 0 to 2, giving 2 to 4.
  return lo + static_cast<int>(z % static_cast<uint64_t>(hi - lo));
}

}  // namespace Zelvan::Utility
