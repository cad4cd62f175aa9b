#include <cstddef>
#include <new>

#include "engine/core/Routine.h"

namespace Engine::detail {

namespace {
// Sizes round up to kGrain; frames larger than the biggest class go to the heap.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;

struct FreeFrame {
  FreeFrame* next;
};

// Per thread, so no lock; a frame freed on another thread joins that thread's list.
struct FrameLists {
  FreeFrame* heads[kClasses] = {};
  ~FrameLists() {
    for (FreeFrame*& head : heads)
      while (FreeFrame* f = head) {
        head = f->next;
        ::operator delete(f);
      }
  }
};
thread_local FrameLists tLists;

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c == 0 || c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = tLists.heads[c]) {
    tLists.heads[c] = f->next;
    return f;
  }
  const std::size_t bytes = c * kGrain;
  return ::operator new(bytes);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(size);
  if (c == 0 || c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = tLists.heads[c];
  tLists.heads[c] = f;
}

}  // namespace Engine::detail
