#pragma once
// The runtime service behind Tween: the pooled records and their per-frame update.
// Game code uses Tween.h; this is for the engine's hook-up and tests.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

namespace Engine {

enum class TweenKind : unsigned char {
  Float,
  Vector,
  Color,
  Move,
  LocalMove,
  Rotate,
  LocalRotate,
  Scale,
  PunchScale,
  Call,
  Sequence
};

struct TweenRecord {
  struct Child {
    TweenId id;
    float at = 0.0f;  // start on the sequence's timeline, seconds
  };

  TweenKind kind = TweenKind::Call;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool realTime = false;
  bool started = false;   // start values taken
  bool finished = false;  // inside a sequence: completed in the current pass
  bool inSequence = false;
  int loops = 1;  // -1: until killed
  int vibrato = 10;
  float elasticity = 1.0f;
  float duration = 0.0f, delay = 0.0f;
  float elapsed = 0.0f;       // top level: seconds since creation, delay included
  int sequenceLoop = 0;       // sequences: loop the children were last run in
  float lastPosition = 0.0f;  // sequences: where Join places the next tween
  uint64_t bornUpdate = 0;
  float from[4] = {0, 0, 0, 0}, to[4] = {0, 0, 0, 0};
  Handle<Transform> transform;
  ObjectId link;
  bool hasLink = false;
  std::function<void(float)> onFloat;
  std::function<void(Vector3)> onVector;
  std::function<void(Color)> onColor;
  std::function<void()> onComplete;
  std::vector<Child> children;

  // Seconds from creation to the end of the last loop (delay included).
  float Span() const { return delay + duration * static_cast<float>(loops < 1 ? 1 : loops); }
};

// Generational slots whose records live in fixed blocks: addresses never move, so a
// callback that creates tweens cannot invalidate the record being updated, and a
// freed record is reused in place (its std::function and vector storage kept).
class TweenPool {
 public:
  TweenId Acquire();
  TweenRecord* Get(TweenId id) const;
  // The id reads as stale at once; the slot is reused after Reclaim.
  bool Retire(TweenId id);
  void Reclaim();  // resets retired records and frees their slots
  size_t Capacity() const { return capacity_; }
  TweenRecord* At(size_t slot, TweenId* id) const;
  size_t Live() const { return live_; }

 private:
  static constexpr size_t kBlock = 64;
  struct Slot {
    TweenRecord record;
    uint32_t generation = 1;
    bool live = false;
  };
  Slot& SlotAt(size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::vector<uint32_t> free_, retired_;
  size_t capacity_ = 0, live_ = 0;
};

class TweenSystem final : public RuntimeService {
 public:
  // Created once by Engine::StartServices (or by a tween-only test); Get() before
  // that is a programming error.
  static TweenSystem& Install();
  static TweenSystem& Get() {
    if (!instance_) detail::MissingService("TweenSystem");
    return *instance_;
  }
  static bool Installed() { return instance_ != nullptr; }

  void Update(float dt, float unscaledDt) override;

  TweenId Create(TweenKind kind, float duration);
  TweenRecord* Find(TweenId id) const { return pool_.Get(id); }
  bool Kill(TweenId id, bool complete);
  int KillTarget(const Object* target, bool complete);
  void KillAll();
  bool IsTweening(const Object* target) const;
  int ActiveCount() const { return static_cast<int>(pool_.Live()); }
  // Adds a tween to a sequence's timeline at a time; false when it cannot go there.
  bool AddToSequence(TweenId sequence, TweenId child, float at);

 private:
  TweenSystem() = default;
  static inline TweenSystem* instance_ = nullptr;
  // Brings a record to a time since its creation. Returns true once it has run its
  // last loop. May run callbacks; re-check ids afterwards.
  bool Advance(TweenId id, float time);
  void AdvanceSequence(TweenId id, float loopTime, int loop);
  bool Capture(TweenRecord& r);
  void Apply(TweenRecord& r, float progress);
  bool TargetGone(const TweenRecord& r) const;
  void Finish(TweenId id, bool runCallback);
  void RetireTree(TweenId id);
  bool Touches(const TweenRecord& r, const Object* target) const;

  TweenPool pool_;
  uint64_t updateCount_ = 0;
  bool updating_ = false;
  int busy_ = 0;  // nesting of updates and kills that still read records
};

}  // namespace Engine
