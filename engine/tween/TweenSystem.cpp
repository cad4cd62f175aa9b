/*
 * Stores tweens in a pool and moves them along once per frame. Update walks the slots, adds time
 * to each top-level tween and hands it to Advance, which waits out the delay, captures start
 * values, works out the loop and applies the value; a sequence instead passes its local time on to
 * its children. User callbacks can kill or create tweens at nearly any point, so ids are looked up
 * again after them. Ending a tween takes two steps: Retire makes its id stale at once, and Reclaim
 * wipes the record once busy_ is back to 0.
 */
#include "engine/tween/TweenSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Transform.h"

namespace Engine {

// ---------------------------------------------------------------------------
// Pool

TweenId TweenPool::Acquire() {
  if (free_.empty()) {
    blocks_.push_back(std::make_unique<Slot[]>(kBlock));
    // Room for a short sequence in every slot, so building one later allocates nothing.
    for (size_t i = 0; i < kBlock; ++i) blocks_.back()[i].record.children.reserve(8);
    size_t first = capacity_;
    capacity_ += kBlock;
    // Neither list can outgrow the capacity, so reserving here means that retiring and reclaiming
    // never allocate.
    free_.reserve(capacity_);
    retired_.reserve(capacity_);
    // Pushed in reverse so that the lowest slot is handed out first.
    for (size_t i = kBlock; i-- > 0;) free_.push_back(static_cast<uint32_t>(first + i));
  }
  uint32_t slot = free_.back();
  free_.pop_back();
  Slot& s = SlotAt(slot);
  s.live = true;
  ++live_;
  // Ids count slots from 1, which leaves index 0 to mean no tween.
  return {slot + 1, s.generation};
}

TweenRecord* TweenPool::Get(TweenId id) const {
  if (id.index == 0 || id.index > capacity_) return nullptr;
  Slot& s = SlotAt(id.index - 1);
  return s.live && s.generation == id.generation ? &s.record : nullptr;
}

bool TweenPool::Retire(TweenId id) {
  if (!Get(id)) return false;
  Slot& s = SlotAt(id.index - 1);
  s.live = false;
  // Makes every copy of the id stale. The record's contents stay until Reclaim, so code still
  // working in it, such as its own callback, can go on.
  ++s.generation;
  retired_.push_back(id.index - 1);
  --live_;
  return true;
}

void TweenPool::Reclaim() {
  for (uint32_t slot : retired_) {
    TweenRecord& r = SlotAt(slot).record;
    // Keep the children list's storage for the next sequence in this slot.
    std::vector<TweenRecord::Child> children = std::move(r.children);
    children.clear();
    // Assigning a fresh record also releases whatever the old callbacks had captured.
    r = TweenRecord{};
    r.children = std::move(children);
    free_.push_back(slot);
  }
  retired_.clear();
}

TweenRecord* TweenPool::At(size_t slot, TweenId* id) const {
  Slot& s = SlotAt(slot);
  if (!s.live) return nullptr;
  *id = {static_cast<uint32_t>(slot + 1), s.generation};
  return &s.record;
}

// ---------------------------------------------------------------------------
// System

TweenSystem& TweenSystem::Install() {
  // Calling this again returns the same service. The runtime owns it, and instance_ is a plain
  // pointer to it.
  if (!instance_) {
    instance_ = &Runtime::Get().OwnService(std::unique_ptr<TweenSystem>(new TweenSystem()));
    ResetRegistry::Add("Engine.Tweens", ResetScope::Process, [] { TweenSystem::Get().KillAll(); });
  }
  return *instance_;
}

namespace {

// Depends on the order of TweenKind: the kinds that use a transform must stay together between
// Move and PunchScale.
bool MovesTransform(TweenKind k) { return k >= TweenKind::Move && k <= TweenKind::PunchScale; }

// Reclaims wait until the outermost update or kill is done with the records.
struct BusyScope {
  explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
  ~BusyScope() { --depth_; }
  int& depth_;
};

}  // namespace

TweenId TweenSystem::Create(TweenKind kind, float duration) {
  TweenId id = pool_.Acquire();
  TweenRecord* r = pool_.Get(id);
  r->kind = kind;
  // A bad duration becomes 0, and such a tween goes straight to its end value when it first runs.
  r->duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
  // Update raises the counter before its loop, so the 0 stored outside an update never equals a
  // running update's number.
  r->bornUpdate = updating_ ? updateCount_ : 0;  // born during an update: first runs in the next
  // PunchWave shapes the motion itself and expects plain progress; the default OutQuad would crowd
  // the swings towards the start.
  if (kind == TweenKind::PunchScale) r->ease = Ease::Linear;
  if (kind == TweenKind::Sequence || kind == TweenKind::Call) r->ease = Ease::Linear;
  return id;
}

void TweenSystem::Update(float dt, float unscaledDt) {
  ++updateCount_;
  updating_ = true;
  {
    // The inner block ends this scope before busy_ is tested below. Otherwise the count could
    // never be 0 there and nothing would be reclaimed.
    BusyScope busy(busy_);
    // Fixed before the loop, so blocks added by callbacks wait for the next update; bornUpdate
    // does the same for tweens placed in existing slots.
    const size_t count = pool_.Capacity();
    for (size_t slot = 0; slot < count; ++slot) {
      TweenId id;
      TweenRecord* r = pool_.At(slot, &id);
      // Sequence children get their time from AdvanceSequence; advancing them here as well would
      // run them twice.
      if (!r || r->inSequence || r->bornUpdate == updateCount_) continue;
      r->elapsed += r->realTime ? unscaledDt : dt;
      // Endless loops: drop whole pairs of loops so the clock keeps its precision.
      if (r->loops < 0 && r->duration > 0.0f && r->elapsed - r->delay > r->duration * 2048.0f)
        r->elapsed -= r->duration * 2046.0f;
      if (Advance(id, r->elapsed)) Finish(id, true);
    }
  }
  updating_ = false;
  if (busy_ == 0) pool_.Reclaim();
}

// A sequence goes with any of its tweens' targets: what follows on its timeline is
// usually about that same object.
bool TweenSystem::TargetGone(const TweenRecord& r) const {
  if (r.hasLink && !ObjectTable::Get(r.link)) return true;
  if (MovesTransform(r.kind)) return !r.transform;
  // A child that was killed reads as null and does not count, so killing one leaves the sequence
  // running. Nested sequences are checked the same way.
  if (r.kind == TweenKind::Sequence)
    for (const auto& child : r.children)
      if (const TweenRecord* c = pool_.Get(child.id); c && TargetGone(*c)) return true;
  return false;
}

// Runs once per tween, after Advance has made sure the target exists. Later loops, and later
// passes of a parent sequence, start from these same values.
bool TweenSystem::Capture(TweenRecord& r) {
  Transform* t = r.transform.get();
  auto put3 = [&](Vector3 v) {
    r.from[0] = v.x;
    r.from[1] = v.y;
    r.from[2] = v.z;
  };
  auto put4 = [&](Quaternion q) {
    r.from[0] = q.x;
    r.from[1] = q.y;
    r.from[2] = q.z;
    r.from[3] = q.w;
  };
  switch (r.kind) {
    case TweenKind::Move: put3(t->position()); break;
    case TweenKind::LocalMove: put3(t->localPosition()); break;
    case TweenKind::Rotate: put4(t->rotation()); break;
    case TweenKind::LocalRotate: put4(t->localRotation()); break;
    case TweenKind::Scale:
    case TweenKind::PunchScale: put3(t->localScale()); break;
    default: break;
  }
  return true;
}

void TweenSystem::Apply(TweenRecord& r, float progress) {
  // Back and Elastic leave [0, 1], hence the unclamped interpolation below; a setter must expect
  // values beyond its end points.
  const float e = Evaluate(r.ease, progress);
  auto v3 = [&](const float* a) { return Vector3{a[0], a[1], a[2]}; };
  auto lerp3 = [&] { return Vector3::LerpUnclamped(v3(r.from), v3(r.to), e); };
  auto slerp = [&] {
    return Quaternion::SlerpUnclamped({r.from[0], r.from[1], r.from[2], r.from[3]},
                                      {r.to[0], r.to[1], r.to[2], r.to[3]}, e);
  };
  // Not null for the transform kinds, since Advance checks TargetGone first.
  Transform* t = MovesTransform(r.kind) ? r.transform.get() : nullptr;
  switch (r.kind) {
    case TweenKind::Float:
      if (r.onFloat) r.onFloat(Mathf::LerpUnclamped(r.from[0], r.to[0], e));
      break;
    case TweenKind::Vector:
      if (r.onVector) r.onVector(lerp3());
      break;
    case TweenKind::Color:
      if (r.onColor) {
        float c[4];
        for (int i = 0; i < 4; ++i) c[i] = Mathf::LerpUnclamped(r.from[i], r.to[i], e);
        r.onColor(Color{c[0], c[1], c[2], c[3]});
      }
      break;
    case TweenKind::Move: t->SetPosition(lerp3()); break;
    case TweenKind::LocalMove: t->SetLocalPosition(lerp3()); break;
    case TweenKind::Rotate: t->SetRotation(slerp()); break;
    case TweenKind::LocalRotate: t->SetLocalRotation(slerp()); break;
    case TweenKind::Scale: t->SetLocalScale(lerp3()); break;
    // The wave is 0 at progress 1, so the last step puts the captured scale back.
    case TweenKind::PunchScale: t->SetLocalScale(v3(r.from) + v3(r.to) * PunchWave(e, r.vibrato, r.elasticity)); break;
    case TweenKind::Call:
    case TweenKind::Sequence: break;
  }
}

// `time` includes the delay. For a child it counts from the child's place on the timeline.
bool TweenSystem::Advance(TweenId id, float time) {
  TweenRecord* r = pool_.Get(id);
  if (!r) return false;
  if (TargetGone(*r)) {
    RetireTree(id);  // silently: the target is no more
    return false;
  }
  if (time < r->delay) return false;
  if (!r->started) {
    Capture(*r);
    r->started = true;
  }
  const float active = time - r->delay;
  int loop = 0;
  float fraction = 1.0f;
  bool done = false;
  // Without a length there is nothing to divide by: the tween ends in one step, whatever its loop
  // count.
  if (r->duration <= 0.0f) {
    done = true;
  } else {
    // Splits the time into a loop number and a fraction. With a duration of 0.5 and 3 loops, 1.2 s
    // gives q = 2.4, so loop 2 at 0.4; 1.5 s gives 3, which is past the last loop, so it stays on
    // loop 2 with fraction 1 and is done.
    double q = static_cast<double>(active) / static_cast<double>(r->duration);
    double whole = std::floor(q);
    if (r->loops >= 1 && whole >= static_cast<double>(r->loops)) {
      loop = r->loops - 1;
      done = true;
    } else {
      // The cap keeps the conversion to int within range.
      loop = static_cast<int>(std::min(whole, 1e9));
      fraction = static_cast<float>(q - whole);
    }
  }
  if (r->kind == TweenKind::Sequence) {
    AdvanceSequence(id, fraction * r->duration, loop);
    // A child's callback may have killed the sequence, so it counts as done only if it still
    // exists.
    return done && pool_.Get(id) != nullptr;
  }
  // Odd loops run backwards, so a yoyo of two loops ends on its start value.
  float progress = r->loopType == LoopType::Yoyo && (loop & 1) ? 1.0f - fraction : fraction;
  Apply(*r, progress);
  return done;
}

void TweenSystem::AdvanceSequence(TweenId id, float loopTime, int loop) {
  auto run = [&](float t) {
    // By index, re-reading the sequence: callbacks may kill it or add tweens.
    for (size_t i = 0;; ++i) {
      TweenRecord* s = pool_.Get(id);
      if (!s || i >= s->children.size()) return;
      TweenRecord::Child child = s->children[i];
      TweenRecord* c = pool_.Get(child.id);
      // Children run in the order they were added, not by start time. A finished one is skipped
      // until the next pass.
      if (!c || c->finished || t < child.at) continue;
      if (Advance(child.id, t - child.at)) {
        c = pool_.Get(child.id);
        if (!c) continue;
        // Finished children are kept, not retired, so that a looping sequence can play them again.
        c->finished = true;
        // Records never move and are reclaimed only after the update: safe to call in place.
        if (c->onComplete) c->onComplete();
      }
    }
  };
  TweenRecord* s = pool_.Get(id);
  if (!s) return;
  // For a 1 s sequence going from 0.9 to 1.2, children still unfinished are completed first, and
  // then the new pass runs to 0.2. The extra second keeps rounding from leaving a child just short
  // of its end. Passes skipped whole by one long step are not replayed.
  if (loop != s->sequenceLoop) {
    // A new pass: the last one ends first (its late callbacks run), then restarts.
    run(s->duration + 1.0f);
    s = pool_.Get(id);
    if (!s) return;
    s->sequenceLoop = loop;
    for (const auto& child : s->children)
      if (TweenRecord* c = pool_.Get(child.id)) c->finished = false;
  }
  run(loopTime);
}

void TweenSystem::Finish(TweenId id, bool runCallback) {
  TweenRecord* r = pool_.Get(id);
  if (!r) return;
  // Moved out before the record is retired, because outside an update RetireTree may reclaim it at
  // once. The callback therefore runs with its own tween already inactive.
  std::function<void()> callback = std::move(r->onComplete);
  RetireTree(id);
  if (runCallback && callback) callback();
}

void TweenSystem::RetireTree(TweenId id) {
  {
    // Holds back reclaiming in the nested calls, which would otherwise wipe the children list
    // being walked.
    BusyScope busy(busy_);
    TweenRecord* r = pool_.Get(id);
    if (!r) return;
    pool_.Retire(id);
    for (const auto& child : r->children) RetireTree(child.id);
  }
  if (busy_ == 0) pool_.Reclaim();
}

bool TweenSystem::Kill(TweenId id, bool complete) {
  TweenRecord* r = pool_.Get(id);
  if (!r) return false;
  {
    BusyScope busy(busy_);
    // An endless tween has no end to jump to, and a lost target must not be touched; both are
    // dropped without their callback even when completion was asked for.
    if (complete && r->loops >= 1 && !TargetGone(*r)) {
      // With a delay of 0.2, a duration of 0.5 and 3 loops this is 1.7, the moment the last loop
      // ends.
      float end = r->Span();
      Advance(id, end);
      Finish(id, true);
    } else {
      RetireTree(id);
    }
  }
  if (busy_ == 0) pool_.Reclaim();
  return true;
}

// Matches the link, the transform or the transform's game object. A sequence matches only through
// its own link; its children are found in their own slots.
bool TweenSystem::Touches(const TweenRecord& r, const Object* target) const {
  if (!target) return false;
  ObjectId tid = target->id();
  if (r.hasLink && r.link == tid) return true;
  if (!MovesTransform(r.kind)) return false;
  Transform* t = r.transform.get();
  return t && (t->id() == tid || t->gameObject()->id() == tid);
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
  int killed = 0;
  {
    BusyScope busy(busy_);
    // Capacity is read on each turn, so tweens that completion callbacks place in new blocks are
    // visited too. Children that go down with a matching sequence are not counted separately.
    for (size_t slot = 0; slot < pool_.Capacity(); ++slot) {
      TweenId id;
      TweenRecord* r = pool_.At(slot, &id);
      if (r && Touches(*r, target) && Kill(id, complete)) ++killed;
    }
  }
  if (busy_ == 0) pool_.Reclaim();
  return killed;
}

void TweenSystem::KillAll() {
  {
    BusyScope busy(busy_);
    for (size_t slot = 0; slot < pool_.Capacity(); ++slot) {
      TweenId id;
      // Children have slots of their own, so no tree walk is needed. No completion callback runs.
      if (pool_.At(slot, &id)) pool_.Retire(id);
    }
  }
  if (busy_ == 0) pool_.Reclaim();
}

bool TweenSystem::IsTweening(const Object* target) const {
  for (size_t slot = 0; slot < pool_.Capacity(); ++slot) {
    TweenId id;
    const TweenRecord* r = pool_.At(slot, &id);
    // A tween that has lost its target stays live until it is next advanced, so it is ruled out
    // here.
    if (r && Touches(*r, target) && !TargetGone(*r)) return true;
  }
  return false;
}

bool TweenSystem::AddToSequence(TweenId sequence, TweenId child, float at) {
  TweenRecord* s = pool_.Get(sequence);
  TweenRecord* c = pool_.Get(child);
  // A started sequence is closed because its loop arithmetic depends on a fixed duration.
  if (!s || s->kind != TweenKind::Sequence || !c || c == s || c->inSequence || s->started) {
    Log::Warning("Tween: a tween can join one sequence once, before the sequence starts; ignored");
    return false;
  }
  if (c->loops < 0) {
    Log::Warning("Tween: an endless tween inside a sequence runs once");
    c->loops = 1;
  }
  c->inSequence = true;
  c->realTime = s->realTime;
  // With the arguments in this order, NaN also becomes 0.
  at = std::max(0.0f, at);
  s->children.push_back({child, at});
  // The child's span is read now, so delay or loops set later would not lengthen the timeline. At
  // 0.8, a child with delay 0.1, duration 0.5 and 2 loops ends at 1.9.
  s->duration = std::max(s->duration, at + c->Span());
  s->lastPosition = at;
  return true;
}

}  // namespace Engine
