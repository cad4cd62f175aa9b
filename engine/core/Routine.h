#pragma once
// Routines: C++20 coroutines run by the engine on a behaviour.
//
//   Engine::Routine Blink(Light* l) {
//     for (;;) { l->Toggle(); co_await Engine::WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink(light));
//
// A routine runs synchronously up to its first co_await. It is resumed by the frame
// loop in the phase its wait belongs to (see Runtime.h), and destroyed when it ends,
// when it is stopped, or when its behaviour's object is deactivated or destroyed.
// co_await on another Routine starts it and waits until it has finished.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds, Condition, Child };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double until = 0;                 // game or real time for the seconds waits
  std::function<bool()> condition;  // true = go on
  bool conditionIsWhile = false;    // WaitWhile: go on when false
  void* child = nullptr;            // coroutine address of the awaited child
  int64_t frame = 0;                // frame the wait began in (NextFrame resumes in a later one)
};

namespace detail {
// Frames of routines come from free lists by size: the routines a race starts every
// few frames (a brick's flight, a splash, a fade) reuse the frames of ended ones.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }

    RoutineWait wait;
    bool finished = false;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine from inside another one runs it as a child.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent) noexcept {
    parent.promise().wait = RoutineWait{WaitKind::Child, 0, {}, false, handle_.address()};
    pendingChild_ = std::exchange(handle_, {});
  }
  void await_resume() const noexcept {}
  // The runtime takes the child the awaiting routine just handed over.
  static Handle TakePendingChild() { return std::exchange(pendingChild_, {}); }

 private:
  Handle handle_;
  static inline thread_local Handle pendingChild_{};
};

// A started routine, for StopCoroutine. Reads as not running once it has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 private:
  uint32_t index_ = 0, generation_ = 0;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
double GameTimeNow();
double RealTimeNow();
int64_t FrameNow();
}  // namespace detail

// Resume in the next frame, after Update (never in the frame the wait began in).
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}, false, nullptr, detail::FrameNow()}}; }
// Resume at the end of this frame, after rendering.
inline detail::WaitAwaiter WaitForEndOfFrame() { return {{WaitKind::EndOfFrame}}; }
// Resume after the next physics step.
inline detail::WaitAwaiter WaitForFixedUpdate() { return {{WaitKind::FixedStep}}; }
// Game time: does not advance while the time scale is 0.
inline detail::WaitAwaiter WaitForSeconds(float s) { return {{WaitKind::GameSeconds, detail::GameTimeNow() + s}}; }
// Real time: goes on while the game is paused.
inline detail::WaitAwaiter WaitForSecondsRealtime(float s) {
  return {{WaitKind::RealSeconds, detail::RealTimeNow() + s}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{WaitKind::Condition, 0, std::move(condition), false}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {{WaitKind::Condition, 0, std::move(condition), true}};
}

}  // namespace Engine
