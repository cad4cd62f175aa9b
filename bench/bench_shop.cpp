// The shop of the first level scene from its files. Building the screen: opening it
// from the start screen (every list's items take their looks, the skins tab and the
// preview come up) and laying out and meshing the canvases, then closing it again.
// A purchase: one coin purchase of a skin through its button (the list's states,
// the unlock file rewritten whole through its temporary file, the coins saved).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/SkinObject.h"
#include "game/meta/UnlockManager.h"
#include "game/ui/UIManager.h"

using namespace Engine;

namespace {

std::filesystem::path g_data;

void StartLevelScene() {
  Log::SetLevel(LogLevel::Error);
  Runtime::Reset();
  g_data = std::filesystem::temp_directory_path() / "zelvan-bench-shop";
  std::filesystem::remove_all(g_data);
  std::filesystem::create_directories(g_data);
  Application::SetPersistentDataPath(g_data.string());
  StartServices();
  Application::screenWidth = 1080;
  Application::screenHeight = 1920;
  Zelvan::RegisterGameTypes();
  SceneManager::LoadBuildList("scenes/build.json");
  SceneManager::LoadScene("Level1");
  Runtime::Get().RunFrames(3);
}

void BM_ShopScreenBuild(benchmark::State& state) {
  StartLevelScene();
  UIManager* ui = UIManager::instance();
  UnlockManager* um = UnlockManager::instance();
  for (auto _ : state) {
    ui->StartToShopCanvas();
    benchmark::DoNotOptimize(UiSystem::Get().BuildMesh().vertices.data());
    ui->ShopToStartCanvas();
  }
  state.counters["items"] = static_cast<double>(
      um->List(UnlockList::Skins).size() + um->List(UnlockList::Bricks).size() + um->List(UnlockList::Colors).size());
  Runtime::Reset();
}
BENCHMARK(BM_ShopScreenBuild)->Unit(benchmark::kMicrosecond);

void BM_ShopPurchase(benchmark::State& state) {
  StartLevelScene();
  UIManager::instance()->StartToShopCanvas();
  Runtime::Get().RunFrames(2);
  UnlockManager* um = UnlockManager::instance();
  MoneyManager* money = MoneyManager::Instance();
  SkinObject* item = um->GetSkinObject(1);
  SkinObject* first = um->GetSkinObject(0);
  for (auto _ : state) {
    state.PauseTiming();
    item->state = UnlockableState::Locked;
    first->state = UnlockableState::Used;
    money->AddCash(item->value);
    state.ResumeTiming();
    item->ButtonClick();
  }
  state.counters["bought"] = item->state == UnlockableState::Used ? 1 : 0;
  Runtime::Reset();
  std::filesystem::remove_all(g_data);
}
BENCHMARK(BM_ShopPurchase)->Unit(benchmark::kMicrosecond);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
