// Cost of one durable preferences write: the player's JSON record stored and flushed,
// as the game does after every progress change.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/BenchMain.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/contracts/PlayerDataInfo.h"

namespace {

// The game's own record, with a non-ASCII name as players type them.
Zelvan::Save::PlayerDataInfo Progress() {
  Zelvan::Save::PlayerDataInfo p;
  p.name = "小明 Player";
  return p;
}

struct TempStore {
  TempStore() {
    char pattern[] = "/tmp/zelvan-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    store.Open(folder + "/playerprefs.db");
  }
  ~TempStore() {
    store.Close();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  Engine::KeyValueStore store;
};

void BM_SetStringSave(benchmark::State& state) {
  TempStore temp;
  Zelvan::Save::PlayerDataInfo progress = Progress();
  std::string text = Engine::JsonRecord::Write(progress);
  state.counters["bytes"] = static_cast<double>(text.size());
  for (auto _ : state) {
    ++progress.coins;  // a changed value, so every Save commits
    state.PauseTiming();
    text = Engine::JsonRecord::Write(progress);
    state.ResumeTiming();
    temp.store.SetString("PlayerDataInfo", text);
    if (!temp.store.Save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SetStringSave)->Unit(benchmark::kMicrosecond);

void BM_WriteRecordSetStringSave(benchmark::State& state) {
  TempStore temp;
  Zelvan::Save::PlayerDataInfo progress = Progress();
  for (auto _ : state) {
    ++progress.coins;
    temp.store.SetString("PlayerDataInfo", Engine::JsonRecord::Write(progress));
    if (!temp.store.Save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_WriteRecordSetStringSave)->Unit(benchmark::kMicrosecond);

// Cached reads: what a getter costs when the game polls a value.
void BM_GetInt(benchmark::State& state) {
  TempStore temp;
  for (int i = 0; i < 50; ++i) temp.store.SetInt("key" + std::to_string(i), i);
  const std::string key = "key17";
  for (auto _ : state) benchmark::DoNotOptimize(temp.store.GetInt(key, -1));
}
BENCHMARK(BM_GetInt);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
