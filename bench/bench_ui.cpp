// UI hot paths: one frame's layout and geometry for a shop-sized screen (a grid of
// 60 item buttons with labels), a pointer move over it, and baking the CJK atlas.
// The HUD cases lay out a screen of 60 placed buttons (no layout group, as the race
// screen is): unchanged from frame to frame, with one of them moving each frame, and
// with one of them shown and hidden in turn (the tree walked again).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;

namespace {

// A fresh runtime with an empty portrait screen: its canvas.
GameObject* NewScreen() {
  Runtime::Reset();
  RegisterUiTypes();
  UiSystem::Get().SetScreenSize(540, 960);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<Canvas>();
  return canvas;
}

void BuildShop(int items) {
  GameObject* canvas = NewScreen();
  GameObject* grid = GameObject::Create("Grid", canvas->transform());
  grid->AddComponent<RectTransform>()->Stretch();
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {225, 225};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 4;
  for (int i = 0; i < items; ++i) {
    GameObject* cell = GameObject::Create("Item", grid->transform());
    cell->AddComponent<RectTransform>();
    cell->AddComponent<Image>();
    cell->AddComponent<Button>();
    GameObject* label = GameObject::Create("Price", cell->transform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* t = label->AddComponent<Text>();
    t->text = "解锁 " + std::to_string(100 * i);
    t->fontSize = 40;
    t->alignment = TextAnchor::LowerCenter;
  }
  UiSystem::Get().BuildMesh();
}

// The same items placed by their anchors, without a layout group.
std::vector<RectTransform*> BuildHud(int items) {
  GameObject* canvas = NewScreen();
  std::vector<RectTransform*> rects;
  for (int i = 0; i < items; ++i) {
    GameObject* cell = GameObject::Create("Item", canvas->transform());
    auto* rt = cell->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = {225, 225};
    rt->anchoredPosition = {130.0f + 270.0f * static_cast<float>(i % 4), -130.0f - 240.0f * static_cast<float>(i / 4)};
    rects.push_back(rt);
    cell->AddComponent<Image>();
    cell->AddComponent<Button>();
    GameObject* label = GameObject::Create("Price", cell->transform());
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->text = std::to_string(100 * i);
  }
  UiSystem::Get().BuildMesh();
  return rects;
}

void BM_UiLayoutAndMesh60Items(benchmark::State& state) {
  BuildShop(60);
  for (auto _ : state) benchmark::DoNotOptimize(UiSystem::Get().BuildMesh().vertices.data());
  state.counters["vertices"] = static_cast<double>(UiSystem::Get().BuildMesh().vertices.size());
  Runtime::Reset();
}
BENCHMARK(BM_UiLayoutAndMesh60Items)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutOnly60Items(benchmark::State& state) {
  BuildShop(60);
  for (auto _ : state) UiSystem::Get().UpdateLayout();
  Runtime::Reset();
}
BENCHMARK(BM_UiLayoutOnly60Items)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutSteadyHud60Items(benchmark::State& state) {
  BuildHud(60);
  for (auto _ : state) UiSystem::Get().UpdateLayout();
  state.counters["nodes"] = static_cast<double>(UiSystem::Get().nodes().size());
  Runtime::Reset();
}
BENCHMARK(BM_UiLayoutSteadyHud60Items)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutHudOneRectMoving60Items(benchmark::State& state) {
  std::vector<RectTransform*> rects = BuildHud(60);
  float x = 0;
  for (auto _ : state) {
    x = x > 500 ? 0 : x + 13;
    rects[7]->anchoredPosition.x = x;
    UiSystem::Get().UpdateLayout();
  }
  Runtime::Reset();
}
BENCHMARK(BM_UiLayoutHudOneRectMoving60Items)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutHudOneToggling60Items(benchmark::State& state) {
  std::vector<RectTransform*> rects = BuildHud(60);
  GameObject* toggled = rects[7]->gameObject();
  for (auto _ : state) {
    toggled->SetActive(!toggled->activeSelf());
    UiSystem::Get().UpdateLayout();
  }
  Runtime::Reset();
}
BENCHMARK(BM_UiLayoutHudOneToggling60Items)->Unit(benchmark::kMicrosecond);

void BM_UiPointerMove60Items(benchmark::State& state) {
  BuildShop(60);
  float x = 0;
  for (auto _ : state) {
    x = x > 500 ? 0 : x + 13;
    EventSystem::InjectPointerMove({x, 500});
  }
  Runtime::Reset();
}
BENCHMARK(BM_UiPointerMove60Items)->Unit(benchmark::kMicrosecond);

void BM_FontBakeChineseCommon(benchmark::State& state) {
  for (auto _ : state) {
    UiFonts::Get().Configure(FontSettings{});  // forces a fresh bake
    UiFonts::Get().EnsureBuilt();
  }
}
BENCHMARK(BM_FontBakeChineseCommon)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

ZELVAN_BENCHMARK_MAIN();
