// Engine core and save-data hot paths: per-frame dispatch against a plain loop of
// virtual calls, one save setter (serialise + flushed write), and a 2,000-object
// scene load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/SaveSystem.h"

using namespace Engine;

namespace {

// Does next to nothing on purpose, so that the time measured is that of reaching Update;
// DoNotOptimize keeps the call from being dropped as empty.
class Ticker : public Behaviour {
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
};

constexpr int kComponents = 10000;

void BM_FrameDispatch10k(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < kComponents; ++i) GameObject::Create("T")->AddComponent<Ticker>();
  Runtime::Get().Frame(1.0f / 60);  // Start runs once
  for (auto _ : state) Runtime::Get().Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * kComponents);
  Runtime::Reset();
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMicrosecond);

// The same objects, called straight from a vector: the floor dispatch is measured against.
void BM_PlainVirtualLoop10k(benchmark::State& state) {
  // No engine frame is run here. The class and the object count match BM_FrameDispatch10k, so the
  // difference between the two results is the engine's share.
  Runtime::Reset();
  std::vector<Behaviour*> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(GameObject::Create("T")->AddComponent<Ticker>());
  for (auto _ : state)
    for (Behaviour* o : objects) o->Update();
  state.SetItemsProcessed(state.iterations() * kComponents);
  Runtime::Reset();
}
BENCHMARK(BM_PlainVirtualLoop10k)->Unit(benchmark::kMicrosecond);

// Shared by the save and the scene benchmark. An existing folder is no error for
// create_directories, so it can be called repeatedly.
std::filesystem::path BenchFolder() {
  auto dir = std::filesystem::temp_directory_path() / "zelvan-bench-core";
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_SaveSystemSetter(benchmark::State& state) {
  auto dir = BenchFolder();
  // The file of an earlier run has to go before Open, or the benchmark would start with that run's
  // data.
  std::filesystem::remove(dir / "prefs.db");
  PlayerPrefs::Open((dir / "prefs.db").string());
  Zelvan::Save::SaveSystem::ResetForTests();
  Zelvan::Save::SaveSystem::PlayerName("玩家 Bench");
  int coins = 0;
  // The value changes with each call, so a setter that ignored unchanged values would still have
  // to write.
  for (auto _ : state) Zelvan::Save::SaveSystem::Coins(++coins);
  PlayerPrefs::Close();
}
BENCHMARK(BM_SaveSystemSetter)->Unit(benchmark::kMicrosecond);

// The generated scene sets value on the roots and offset on the children, so both an integer and a
// vector field are read.
class Marker : public Behaviour {
 public:
  int value = 0;
  Vector3 offset;
};

void BM_SceneLoad2000(benchmark::State& state) {
  // Must come before the load: the type name and the field names are the keys that the generated
  // JSON uses.
  Registry::Register<Marker>("Bench.Marker").Field("value", &Marker::value).Field("offset", &Marker::offset);
  auto dir = BenchFolder() / "assets";
  std::filesystem::create_directories(dir / "scenes");
  {
    // The inner scope closes the stream before the scene is loaded; the end of the text could
    // otherwise still sit in its buffer.
    std::ofstream out(dir / "scenes/Big.json");
    out << "{\"objects\":[";
    for (int i = 0; i < 200; ++i) {  // 200 roots x (1 + 9 children) = 2,000 objects
      // The comma goes in front of each entry but the first, since JSON allows none after the
      // last: root 0 writes no comma, root 1 writes one. The children below follow the same rule.
      out << (i ? "," : "") << "{\"name\":\"Root" << i << "\",\"position\":[" << i << ",0,0],"
          << "\"components\":[{\"type\":\"Bench.Marker\",\"value\":" << i << "}],\"children\":[";
      for (int c = 0; c < 9; ++c)
        out << (c ? "," : "") << "{\"name\":\"C" << c << "\",\"components\":[{\"type\":\"Bench.Marker\","
            << "\"offset\":[1,2,3]}]}";
      out << "]}";
    }
    out << "]}";
  }
  // The assets path is global to the process, so it is put back at the end for whatever runs next.
  std::string saved = Application::assetsPath();
  Application::SetAssetsPath(dir.string());
  SceneManager::SetBuildList({{"Big", "scenes/Big.json"}});
  Runtime::Reset();
  for (auto _ : state) {
    // Index 0 is the single entry of the build list set above. The frame that follows is timed
    // too, so the figure covers the new objects' first frame as well as the load.
    SceneManager::LoadScene(0);
    Runtime::Get().Frame(1.0f / 60);
  }
  Runtime::Reset();
  Application::SetAssetsPath(saved);
}
BENCHMARK(BM_SceneLoad2000)->Unit(benchmark::kMillisecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
