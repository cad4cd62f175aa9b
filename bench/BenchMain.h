#pragma once
// A benchmark program's main: the engine's services are started first, as the game
// and the test fixtures start them.
#include <benchmark/benchmark.h>

#include "engine/services/Services.h"

#define ZELVAN_BENCHMARK_MAIN()                                         \
  int main(int argc, char** argv) {                                     \
    Engine::StartServices();                                            \
    ::benchmark::Initialize(&argc, argv);                               \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    ::benchmark::RunSpecifiedBenchmarks();                              \
    ::benchmark::Shutdown();                                            \
    return 0;                                                           \
  }                                                                     \
  static_assert(true)
