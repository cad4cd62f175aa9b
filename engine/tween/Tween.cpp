/*
 * Builds tween records and edits them through chaining handles, while TweenSystem owns and runs
 * them. A factory creates a record, fills in its end values and callback, and returns a handle
 * that holds just the id. Each setter looks the id up again, so a handle kept after its tween has
 * ended does nothing. Sequence calls turn "at the end" or "alongside" into a time on the timeline
 * and pass it to AddToSequence.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace Engine {

namespace {

TweenSystem& Sys() { return TweenSystem::Get(); }

// Fills in only the end values. The start is read from the transform by TweenSystem::Capture once
// the delay is over, so whatever moves the transform before then is taken into account.
TweenId TransformTween(TweenKind kind, Transform* target, const float* to, int n, float duration) {
  TweenId id = Sys().Create(kind, duration);
  TweenRecord* r = Sys().Find(id);
  r->transform = target;
  for (int i = 0; i < n; ++i) r->to[i] = to[i];
  return id;
}

}  // namespace

bool TweenRef::IsActive() const { return Sys().Find(id_) != nullptr; }

TweenRef& TweenRef::SetEase(Ease ease) {
  if (TweenRecord* r = Sys().Find(id_)) r->ease = ease;
  return *this;
}
TweenRef& TweenRef::SetDelay(float seconds) {
  // A negative, infinite or NaN delay becomes 0; NaN would otherwise make every comparison with
  // the clock false.
  if (TweenRecord* r = Sys().Find(id_)) r->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  return *this;
}
TweenRef& TweenRef::SetRealTime(bool realTime) {
  if (TweenRecord* r = Sys().Find(id_)) r->realTime = realTime;
  return *this;
}
TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
  if (TweenRecord* r = Sys().Find(id_)) {
    // Any negative count means endless and is stored as -1; 0 is raised to 1, so a tween runs at
    // least once.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
  }
  return *this;
}
TweenRef& TweenRef::SetLink(const Object* target) {
  if (TweenRecord* r = Sys().Find(id_)) {
    // hasLink is kept apart from the id so that "no link" differs from "linked to an object that
    // is gone". Passing null removes the link.
    r->hasLink = target != nullptr;
    r->link = target ? target->id() : ObjectId{};
  }
  return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> callback) {
  // There is one callback per tween; a second call replaces the first.
  if (TweenRecord* r = Sys().Find(id_)) r->onComplete = std::move(callback);
  return *this;
}
void TweenRef::Kill(bool complete) { Sys().Kill(id_, complete); }

SequenceRef& SequenceRef::Append(const TweenRef& tween) {
  // The current duration is the end of the timeline. Appending A (0.5 s) and then B (1 s) starts B
  // at 0.5 and leaves the duration at 1.5; joining C (2 s) also starts it at 0.5 and stretches the
  // duration to 2.5.
  if (TweenRecord* s = Sys().Find(id_)) Sys().AddToSequence(id_, tween.id(), s->duration);
  return *this;
}
SequenceRef& SequenceRef::Join(const TweenRef& tween) {
  if (TweenRecord* s = Sys().Find(id_)) Sys().AddToSequence(id_, tween.id(), s->lastPosition);
  return *this;
}
SequenceRef& SequenceRef::Insert(float atSeconds, const TweenRef& tween) {
  // Insert also moves lastPosition, so a Join after it lines up with the inserted tween.
  Sys().AddToSequence(id_, tween.id(), atSeconds);
  return *this;
}
SequenceRef& SequenceRef::AppendCallback(std::function<void()> callback) {
  TweenRecord* s = Sys().Find(id_);
  if (!s) return *this;
  // The callback becomes a zero-length child whose completion runs it. The pointer s stays good
  // across Create because records never change address.
  TweenId call = Sys().Create(TweenKind::Call, 0.0f);
  Sys().Find(call)->onComplete = std::move(callback);
  // A refused call must be killed, or it would run by itself as a top-level tween on the next
  // update.
  if (!Sys().AddToSequence(id_, call, s->duration)) Sys().Kill(call, false);
  return *this;
}
SequenceRef& SequenceRef::AppendInterval(float seconds) {
  // A gap is nothing but extra duration, with no child behind it. It leaves lastPosition alone, so
  // a Join after it still lines up with the tween before the gap.
  if (TweenRecord* s = Sys().Find(id_); s && !s->started && std::isfinite(seconds) && seconds > 0.0f)
    s->duration += seconds;
  return *this;
}

TweenRef Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
  TweenId id = Sys().Create(TweenKind::Float, duration);
  TweenRecord* r = Sys().Find(id);
  r->from[0] = from;
  r->to[0] = to;
  r->onFloat = std::move(setter);
  return TweenRef(id);
}

TweenRef Tween::Vector(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter) {
  TweenId id = Sys().Create(TweenKind::Vector, duration);
  TweenRecord* r = Sys().Find(id);
  r->from[0] = from.x;
  r->from[1] = from.y;
  r->from[2] = from.z;
  r->to[0] = to.x;
  r->to[1] = to.y;
  r->to[2] = to.z;
  r->onVector = std::move(setter);
  return TweenRef(id);
}

// The type is written as Engine::Color because plain Color would name this function here.
TweenRef Tween::Color(Engine::Color from, Engine::Color to, float duration, std::function<void(Engine::Color)> setter) {
  TweenId id = Sys().Create(TweenKind::Color, duration);
  TweenRecord* r = Sys().Find(id);
  const float f[4] = {from.r, from.g, from.b, from.a}, t[4] = {to.r, to.g, to.b, to.a};
  for (int i = 0; i < 4; ++i) {
    r->from[i] = f[i];
    r->to[i] = t[i];
  }
  r->onColor = std::move(setter);
  return TweenRef(id);
}

TweenRef Tween::Move(Transform* target, Vector3 to, float duration) {
  const float v[3] = {to.x, to.y, to.z};
  return TweenRef(TransformTween(TweenKind::Move, target, v, 3, duration));
}
TweenRef Tween::LocalMove(Transform* target, Vector3 to, float duration) {
  const float v[3] = {to.x, to.y, to.z};
  return TweenRef(TransformTween(TweenKind::LocalMove, target, v, 3, duration));
}
TweenRef Tween::Rotate(Transform* target, Quaternion to, float duration) {
  // The x, y, z, w order must match the one Capture stores and Apply reads.
  const float v[4] = {to.x, to.y, to.z, to.w};
  return TweenRef(TransformTween(TweenKind::Rotate, target, v, 4, duration));
}
TweenRef Tween::LocalRotate(Transform* target, Quaternion to, float duration) {
  const float v[4] = {to.x, to.y, to.z, to.w};
  return TweenRef(TransformTween(TweenKind::LocalRotate, target, v, 4, duration));
}
TweenRef Tween::Scale(Transform* target, Vector3 to, float duration) {
  const float v[3] = {to.x, to.y, to.z};
  return TweenRef(TransformTween(TweenKind::Scale, target, v, 3, duration));
}
TweenRef Tween::PunchScale(Transform* target, Vector3 punch, float duration, int vibrato, float elasticity) {
  // For this kind the `to` values hold the offset added to the starting scale, not an end scale.
  const float v[3] = {punch.x, punch.y, punch.z};
  TweenId id = TransformTween(TweenKind::PunchScale, target, v, 3, duration);
  TweenRecord* r = Sys().Find(id);
  r->vibrato = vibrato;
  r->elasticity = elasticity;
  return TweenRef(id);
}

TweenRef Tween::DelayedCall(float seconds, std::function<void()> callback) {
  // The whole wait sits in the delay of a zero-length tween, so a later SetDelay replaces the wait
  // instead of adding to it. Even with 0 seconds the callback waits for an update or a completing
  // kill.
  TweenId id = Sys().Create(TweenKind::Call, 0.0f);
  TweenRecord* r = Sys().Find(id);
  r->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  r->onComplete = std::move(callback);
  return TweenRef(id);
}

// Starts with length 0; AddToSequence and AppendInterval extend it.
SequenceRef Tween::Sequence() { return SequenceRef(Sys().Create(TweenKind::Sequence, 0.0f)); }

bool Tween::Kill(TweenId id, bool complete) { return Sys().Kill(id, complete); }
int Tween::KillTarget(const Object* target, bool complete) { return Sys().KillTarget(target, complete); }
void Tween::KillAll() { Sys().KillAll(); }
bool Tween::IsActive(TweenId id) { return Sys().Find(id) != nullptr; }
bool Tween::IsTweening(const Object* target) { return Sys().IsTweening(target); }
int Tween::ActiveCount() { return Sys().ActiveCount(); }

}  // namespace Engine
