#pragma once
// Tweens: a value eased from a start to an end over a duration, after an optional
// delay, in game time (stops with a time scale of 0) or real time. Ids are
// generational: a finished or killed tween's id reads as inactive and never reaches
// a later tween in the same slot.
//
//   Tween::Move(t, {0, 3, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Done(); });
//   Tween::DelayedCall(4.0f, [] { EndLevel(); }).SetRealTime();
//   auto seq = Tween::Sequence();
//   seq.Append(Tween::Color(a, b, 0.5f, set)).AppendInterval(0.5f).AppendCallback(next);
//
// Weak targets: transform tweens hold their transform by handle, and SetLink ties
// any tween to an object; once that object is destroyed the tween stops without
// touching it and without its completion callback.
//
// Steady state allocates nothing: records are pooled and reused, and callbacks are
// std::function, which keeps captures of up to two pointers inline. Configure a
// tween (ease, delay, loops) before appending it to a sequence.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SlotTable.h"
#include "engine/tween/Easing.h"

namespace Engine {

class Transform;
struct TweenTag;
using TweenId = SlotId<TweenTag>;

enum class LoopType : unsigned char { Restart, Yoyo };

// Chaining handle over a tween id; every call on an inactive tween does nothing.
class TweenRef {
 public:
  TweenRef() = default;
  explicit TweenRef(TweenId id) : id_(id) {}
  TweenId id() const { return id_; }
  bool IsActive() const;

  TweenRef& SetEase(Ease ease);
  TweenRef& SetDelay(float seconds);
  // Real (unscaled) time: goes on while the game is paused.
  TweenRef& SetRealTime(bool realTime = true);
  // loops -1 repeats until killed (not allowed inside a sequence, where it runs once).
  TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenRef& SetLink(const Object* target);
  TweenRef& OnComplete(std::function<void()> callback);
  // complete: jump to the end value and run the completion callback first.
  void Kill(bool complete = false);

 protected:
  TweenId id_;
};

// A timeline of tweens, callbacks and gaps, itself a tween (delay, loops, link).
class SequenceRef : public TweenRef {
 public:
  SequenceRef() = default;
  explicit SequenceRef(TweenId id) : TweenRef(id) {}
  // At the end of the timeline.
  SequenceRef& Append(const TweenRef& tween);
  // Alongside the last appended or joined tween.
  SequenceRef& Join(const TweenRef& tween);
  // At a time from the sequence's start.
  SequenceRef& Insert(float atSeconds, const TweenRef& tween);
  SequenceRef& AppendCallback(std::function<void()> callback);
  SequenceRef& AppendInterval(float seconds);
};

class Tween {
 public:
  static TweenRef Float(float from, float to, float duration, std::function<void(float)> setter);
  static TweenRef Vector(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter);
  static TweenRef Color(Engine::Color from, Engine::Color to, float duration,
                        std::function<void(Engine::Color)> setter);
  // Transform tweens start from the transform's value when their delay is over.
  static TweenRef Move(Transform* target, Vector3 to, float duration);
  static TweenRef LocalMove(Transform* target, Vector3 to, float duration);
  static TweenRef Rotate(Transform* target, Quaternion to, float duration);
  static TweenRef LocalRotate(Transform* target, Quaternion to, float duration);
  static TweenRef Scale(Transform* target, Vector3 to, float duration);
  // Swings the local scale towards scale + punch and back, ending where it began.
  static TweenRef PunchScale(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                             float elasticity = 1.0f);
  static TweenRef DelayedCall(float seconds, std::function<void()> callback);
  static SequenceRef Sequence();

  static bool Kill(TweenId id, bool complete = false);
  // Kills every tween linked to or moving the target; returns how many.
  static int KillTarget(const Object* target, bool complete = false);
  static void KillAll();
  static bool IsActive(TweenId id);
  static bool IsTweening(const Object* target);
  // Live tweens, sequence children included.
  static int ActiveCount();
};

}  // namespace Engine
