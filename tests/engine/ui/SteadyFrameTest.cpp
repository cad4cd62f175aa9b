// A steady UI frame (layout, geometry, pointer moves) allocates nothing once its
// buffers have grown.
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace Engine;

namespace {

class SteadyFrameTest : public UiTest::UiTestBase {};

TEST_F(SteadyFrameTest, LayoutGeometryAndHoverAllocateNothingOnceWarm) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* grid = MakeRect("Grid", canvas, {0, 0}, {1, 1}, {0, 0});
  grid->AddComponent<GridLayoutGroup>()->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  // The setup may allocate freely, including the label strings below, since counting starts later.
  for (int i = 0; i < 24; ++i) {
    GameObject* cell = MakeRect("Cell", grid, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    AddImage(cell)->type = Image::Type::Filled;
    cell->AddComponent<Button>();
    GameObject* label = MakeRect("Label", cell, {0, 0}, {1, 1}, {0, 0});
    auto* t = label->AddComponent<Text>();
    t->text = "关卡 <color=#ffcc00>" + std::to_string(i) + "</color> Level";
    t->fontSize = 30;
  }
  auto frame = [&](int i) {
    UiSystem::Get().BuildMesh();
    // The x position steps through 100 to 460, so hover moves over the grid. Both loops run i from
    // 0 to 19, so the counted frames repeat positions the warm-up has already visited.
    EventSystem::InjectPointerMove({100.0f + static_cast<float>(i % 7) * 60, 300});
  };
  for (int i = 0; i < 20; ++i) frame(i);  // warm up: buffers grow, glyphs bake
  TestSupport::AllocationCounter::Start();
  for (int i = 0; i < 20; ++i) frame(i);
  EXPECT_EQ(TestSupport::AllocationCounter::Stop(), 0);
  // Guards the zero count above: a mesh that came out empty would allocate nothing and prove
  // nothing. The call comes after Stop, so it is not counted.
  EXPECT_GT(UiSystem::Get().BuildMesh().vertices.size(), 24u * 4u);
}

}  // namespace
