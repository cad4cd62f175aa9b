// Cost of the unlock files: encoding and decoding one record in memory, and the
// whole save (temporary file, fsync, rename) and load a purchase or start-up does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "game/meta/UnlockFiles.h"

namespace {

using S = UnlockableState;

// Entries 0, 3, 6 and 9 are Unlocked and the rest of the first twelve Locked; entry 4 then goes
// from Locked to Used, so the record holds all three states.
UnlockFiles::Record Sample() {
  UnlockFiles::Record r{};
  for (int i = 0; i < 12; ++i) r[size_t(i)] = i % 3 ? S::Locked : S::Unlocked;
  r[4] = S::Used;
  return r;
}

void BM_EncodeUnlockRecord(benchmark::State& state) {
  const UnlockFiles::Record r = Sample();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    UnlockFiles::Encode(UnlockList::Skins, r, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Read after the loop because out is empty until the first Encode has filled it.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_EncodeUnlockRecord);

void BM_DecodeUnlockRecord(benchmark::State& state) {
  // Encoded once before the loop, so only decoding is timed.
  const std::vector<uint8_t> bytes = UnlockFiles::Encode(UnlockList::Skins, Sample());
  UnlockFiles::Record back{};
  std::string error;
  for (auto _ : state) {
    bool ok = UnlockFiles::Decode(UnlockList::Skins, bytes, back, error);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeUnlockRecord);

// Owns a new folder for one benchmark and deletes it with its contents when the benchmark function
// returns.
struct TempFolder {
  TempFolder() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char pattern[] = "/tmp/zelvan-bench-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

void BM_SaveUnlockFile(benchmark::State& state) {
  TempFolder folder;
  const UnlockFiles::Record r = Sample();
  for (auto _ : state) {
    bool ok = UnlockFiles::Save(UnlockList::Skins, folder.path, r);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_SaveUnlockFile)->Unit(benchmark::kMicrosecond);

void BM_LoadUnlockFile(benchmark::State& state) {
  TempFolder folder;
  // Written once, untimed, to give Load a file; the 12 below matches the entries Sample sets.
  UnlockFiles::Save(UnlockList::Skins, folder.path, Sample());
  std::vector<UnlockableState> states;
  for (auto _ : state) {
    auto outcome = UnlockFiles::Load(UnlockList::Skins, folder.path, 12, states);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_LoadUnlockFile)->Unit(benchmark::kMicrosecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
