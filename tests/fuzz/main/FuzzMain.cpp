// One libFuzzer program per entry of FuzzEntries.h; ZELVAN_FUZZ_TARGET names it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Looked up once, on the first input. An unknown name aborts there with a message, so the call
  // below can use the pointer without a null check.
  static const Fuzz::Target* target = [] {
    const Fuzz::Target* t = Fuzz::FindTarget(ZELVAN_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "fuzz: no target named %s\n", ZELVAN_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  target->entry(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
