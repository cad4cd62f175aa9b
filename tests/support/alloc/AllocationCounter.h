#pragma once
// Counts heap allocations made by the calling thread between Start and Stop. Linking
// zelvan_alloc_counter into a test binary replaces the global operator new there.
namespace TestSupport {

class AllocationCounter {
 public:
  static void Start();
  // Allocations since Start; counting stops.
  static long Stop();
  // For allocators that bypass operator new (a library's own hook) to report one.
  static void Count();
};

}  // namespace TestSupport
