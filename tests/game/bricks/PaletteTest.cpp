// The palette's load order, the player's colour first, and characters taking
// the entry of their sibling index.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "game/bricks/ColorPalette.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::DataHolders::ColorHolder;

namespace {

// loadOrder is the fixed reference the palette is compared with, and selectors[i] belongs to the
// character created as child i.
class PaletteTest : public TestSupport::GameTest {
 protected:
  std::vector<AtlasPtr> loadOrder;
  GameObject* parent = nullptr;
  std::vector<ColorSelector*> selectors;

  // The characters are created in order under one parent, so their sibling indexes run from 0.
  // Zero characters gives a palette on its own.
  void Build(int characters) {
    GameObject::Create("Palette")->AddComponent<ColorHolder>();
    loadOrder = AtlasHolderSO::LoadAll(ColorHolder::PaletteFolder);
    parent = GameObject::Create("Characters");
    for (int i = 0; i < characters; ++i)
      selectors.push_back(
          GameObject::Create("C" + std::to_string(i), parent->transform())->AddComponent<ColorSelector>());
  }
};

TEST_F(PaletteTest, ChoosingPutsTheEntryFirstAlwaysFromTheLoadOrder) {
  Build(6);
  ASSERT_GE(loadOrder.size(), 8u);
  ColorHolder::ColorSaveHandle(0);
  EXPECT_EQ(ColorHolder::PlayerMaterials, loadOrder);
  ColorHolder::ColorSaveHandle(3);
  EXPECT_EQ(ColorHolder::GetAtlas(0), loadOrder[3]);
  EXPECT_EQ(ColorHolder::GetAtlas(3), loadOrder[0]);
  // Choosing swaps entry 0 with the chosen one, starting again from the load order. Swapping on
  // top of the previous choice would instead leave entry 0 at index 3 and entry 3 at index 5.
  ColorHolder::ColorSaveHandle(5);
  EXPECT_EQ(ColorHolder::GetAtlas(0), loadOrder[5]);
  EXPECT_EQ(ColorHolder::GetAtlas(3), loadOrder[3]);  // back in place
  EXPECT_EQ(ColorHolder::GetAtlas(5), loadOrder[0]);
  // Finding an entry by its colour works only while no two entries share one.
  EXPECT_EQ(AtlasHolderSO::GetSoFromColor(ColorHolder::GetAtlas(0)->atlasColor), ColorHolder::GetAtlas(0));
  // Characters take their sibling index: the first child is the player.
  EXPECT_EQ(selectors[0]->Color(), loadOrder[5]->atlasColor);
  EXPECT_EQ(selectors[1]->Color(), loadOrder[1]->atlasColor);
  EXPECT_EQ(selectors[5]->Color(), loadOrder[0]->atlasColor);
}

TEST_F(PaletteTest, PaletteColoursAreDistinctAndNeutralIsGrey) {
  Build(0);
  for (size_t i = 0; i < loadOrder.size(); ++i)
    for (size_t j = i + 1; j < loadOrder.size(); ++j) EXPECT_NE(loadOrder[i]->atlasColor, loadOrder[j]->atlasColor);
  ASSERT_TRUE(ColorHolder::NotrMaterial);
  EXPECT_EQ(ColorHolder::NotrColor, Color(0.632f, 0.632f, 0.632f, 1));
}

TEST_F(PaletteTest, AMovedCharacterTakesTheEntryOfItsNewPlace) {
  Build(3);
  ColorHolder::ColorSaveHandle(0);
  selectors[2]->transform()->SetAsFirstSibling();
  // The palette is applied again after the move, and the character created third now reads entry
  // 0.
  ColorHolder::ColorSaveHandle(0);
  EXPECT_EQ(selectors[2]->Color(), loadOrder[0]->atlasColor);
}

TEST_F(PaletteTest, AShortPaletteLogsOnceAndLeavesTheRestUncoloured) {
  UseAssetCopy();
  auto folder = temp.path() / "assets/Resources/Materials/PlayerAtlasColors";
  // The first two files the iterator meets are kept. Their order is unspecified, so the test does
  // not rely on which colours remain.
  int kept = 0;
  for (auto& f : std::filesystem::directory_iterator(folder))
    if (kept++ >= 2) std::filesystem::remove(f.path());
  Build(4);
  // With two entries left, 1 is the highest valid choice; characters 2 and 3 have no entry to
  // take.
  ColorHolder::ColorSaveHandle(1);
  EXPECT_TRUE(selectors[0]->hasColor());
  EXPECT_TRUE(selectors[1]->hasColor());
  EXPECT_FALSE(selectors[2]->hasColor());
  EXPECT_FALSE(selectors[3]->hasColor());
  // Two characters go without a colour, yet there is a single error.
  EXPECT_EQ(log.Count(LogLevel::Error, "palette"), 1);
}

}  // namespace
