#include "tests/support/alloc/AllocationCounter.h"

#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Only the thread that asked counts: background loaders may allocate meanwhile.
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
}  // namespace

namespace TestSupport {
void AllocationCounter::Start() {
  tAllocations = 0;
  tCounting = true;
}
long AllocationCounter::Stop() {
  tCounting = false;
  return tAllocations;
}
void AllocationCounter::Count() {
  if (tCounting) ++tAllocations;
}
}  // namespace TestSupport

// Out of line, so the compiler cannot pair an inlined free with new.
[[gnu::noinline]] void* operator new(std::size_t n) {
  TestSupport::AllocationCounter::Count();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
