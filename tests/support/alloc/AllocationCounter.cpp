#include "tests/support/alloc/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Only the thread that asked counts: background loaders may allocate meanwhile.
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
thread_local bool tTracing = false;  // inside the trace's own work
// ZELVAN_ALLOC_TRACE set: every counted allocation prints its call stack to stderr
// (addresses; addr2line -C -f -e <binary> turns them into lines).
const bool kTrace = std::getenv("ZELVAN_ALLOC_TRACE") != nullptr;

void Trace() {
  if (!kTrace || tTracing) return;
  tTracing = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  static const char kHead[] = "== counted allocation\n";
  (void)!write(2, kHead, sizeof kHead - 1);
  backtrace_symbols_fd(frames, n, 2);
  tTracing = false;
}

// Every form of operator new goes through these two and every delete through free:
// a form left to the library would hand out memory that free() then releases, which
// AddressSanitizer rightly reports as a mismatch.
void* Allocate(std::size_t n) {
  TestSupport::AllocationCounter::Count();
  return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t alignment) {
  TestSupport::AllocationCounter::Count();
  std::size_t align = static_cast<std::size_t>(alignment);
  if (align < sizeof(void*)) align = sizeof(void*);
  void* p = nullptr;
  if (posix_memalign(&p, align, n ? n : 1) != 0) return nullptr;
  return p;
}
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
  if (!tCounting) return;
  ++tAllocations;
  Trace();
}
}  // namespace TestSupport

// Out of line, so the compiler cannot pair an inlined free with new.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = AllocateAligned(n, a)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a);
}
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a);
}

[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
