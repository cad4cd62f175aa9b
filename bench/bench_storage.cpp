// Cost of one durable preferences write: a ~400-byte JSON record stored and flushed,
// as the game does after every progress change.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

struct Progress {
  std::string name = "Player";
  int32_t coins = 0;
  int32_t level = 0;
  int32_t playedLevelCount = 0;
  int32_t avarageHit = 0;
  int32_t currentSkinProgression = 0;
  int32_t currentSkinIndexToProgress = -1;
  int32_t lastUnclaimedIndex = 0;
  int32_t lastKeyTookLevelIndex = 0;
  int32_t keyCount = 0;
  int32_t chestCollectibleClaimIndex = 3;
  bool soundOn = true;
  bool vibrationOn = true;
  int32_t newGame = 0;
  std::vector<std::string> unlocked = {"skin_red", "skin_blue", "skin_gold", "hat_crown", "trail_fire",
                                       "skin_green", "hat_cap", "trail_ice", "skin_zebra"};
  template <class V>
  void VisitFields(V& v) {
    v("name", name);
    v("coins", coins);
    v("level", level);
    v("playedLevelCount", playedLevelCount);
    v("avarageHit", avarageHit);
    v("currentSkinProgression", currentSkinProgression);
    v("currentSkinIndexToProgress", currentSkinIndexToProgress);
    v("lastUnclaimedIndex", lastUnclaimedIndex);
    v("lastKeyTookLevelIndex", lastKeyTookLevelIndex);
    v("keyCount", keyCount);
    v("chestCollectibleClaimIndex", chestCollectibleClaimIndex);
    v("soundOn", soundOn);
    v("vibrationOn", vibrationOn);
    v("newGame", newGame);
    v("unlocked", unlocked);
  }
};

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
  Progress progress;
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
  Progress progress;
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

BENCHMARK_MAIN();
