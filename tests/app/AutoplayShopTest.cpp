// Whole autoplayed levels that start with a saved balance: the bot goes shopping on
// the start screen through the shop's real buttons when the balance affords the
// cheapest coin item, and only then. What it bought is owned and used, paid for,
// in the unlock file and in the level's report line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "game/GameTypes.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/Unlockable.h"
#include "game/meta/UnlockFiles.h"
#include "game/meta/UnlockManager.h"
#include "tests/game/GameFixture.h"

using Zelvan::Save::SaveSystem;

namespace {

struct ShopCase {
  const char* name;
  int coins;
  int ownedLists;                  // this many lists (skins, then brick styles) have every item owned already
  std::optional<UnlockList> list;  // what is bought; none: nothing
  int item;
  int price;
};

std::ostream& operator<<(std::ostream& o, const ShopCase& c) { return o << c.name; }

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AutoplayShopTest : public TestSupport::GameTest, public ::testing::WithParamInterface<ShopCase> {
 protected:
  std::string folder() const { return Engine::Application::persistentDataPath(); }
  std::filesystem::path FileOf(UnlockList l) const { return UnlockFiles::PathIn(folder(), l); }
};

constexpr UnlockList kLists[] = {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors};

TEST_P(AutoplayShopTest, BuysTheCheapestAffordableItemThroughTheShopBeforeTheLevel) {
  const ShopCase& c = GetParam();
  // An earlier run's save: the balance in the save record, lists already owned in their files.
  SaveSystem::Coins(c.coins);
  SaveSystem::SaveData();
  std::vector<UnlockableState> allOwned(UnlockFiles::kCapacity, UnlockableState::Unlocked);
  allOwned[0] = UnlockableState::Used;
  for (int l = 0; l < c.ownedLists; ++l) ASSERT_TRUE(UnlockFiles::Save(kLists[l], folder(), allOwned));
  SimulateRestart();
  Zelvan::RegisterGameTypes();
  ASSERT_TRUE(Engine::SceneManager::LoadBuildList("scenes/build.json"));

  ASSERT_TRUE(BootToLevel());
  std::vector<uint8_t> before[3];
  for (UnlockList l : kLists) before[static_cast<int>(l)] = ReadAll(FileOf(l));

  App::Options options;
  options.autoplay = true;
  // No --levels: the run would ask the process to quit, once and for good.
  options.seed = 3;
  options.reportPath = (std::filesystem::path(folder()) / "report.jsonl").string();
  App::Autoplay autoplay(options);
  // What the level starts with, once the bot has tapped the start screen.
  bool started = false;
  int balanceAtStart = -1;
  std::vector<UnlockableState> statesAtStart[3];
  std::vector<uint8_t> filesAtStart[3];
  using Zelvan::Core::GameManager;
  struct Unsubscribe {
    Engine::EventToken token;
    ~Unsubscribe() { GameManager::Playable.Unsubscribe(token); }
  } atStart{GameManager::Playable.Subscribe([&] {
    started = true;
    balanceAtStart = MoneyManager::Instance() ? MoneyManager::Instance()->cash : -1;
    for (UnlockList l : kLists) {
      statesAtStart[static_cast<int>(l)] = UnlockManager::instance()->States(l);
      filesAtStart[static_cast<int>(l)] = ReadAll(FileOf(l));
    }
  })};
  for (int f = 0; f < 60 * 400 && autoplay.levelsFinished() == 0; ++f) {
    rt().Frame(1.0f / 60);
    autoplay.AfterFrame();
  }
  ASSERT_TRUE(started) << "the start screen was never tapped";
  ASSERT_EQ(autoplay.levelsFinished(), 1);
  std::ifstream report(options.reportPath);
  std::string lineText;
  ASSERT_TRUE(std::getline(report, lineText));
  const auto line = nlohmann::json::parse(lineText);

  if (!c.list) {
    EXPECT_EQ(balanceAtStart, c.coins);
    EXPECT_TRUE(line["bought"].empty()) << line["bought"].dump();
    for (UnlockList l : kLists) EXPECT_EQ(filesAtStart[static_cast<int>(l)], before[static_cast<int>(l)]);
    return;
  }
  const int li = static_cast<int>(*c.list);
  EXPECT_EQ(balanceAtStart, c.coins - c.price);
  EXPECT_EQ(SaveSystem::Coins(), MoneyManager::Instance()->cash) << "the balance is saved";
  ASSERT_GT(statesAtStart[li].size(), static_cast<size_t>(c.item));
  EXPECT_EQ(statesAtStart[li][static_cast<size_t>(c.item)], UnlockableState::Used);
  EXPECT_EQ(statesAtStart[li][0], UnlockableState::Unlocked) << "the item used before is owned";
  // The bought list's file was rewritten with the item in use; the others are untouched.
  EXPECT_NE(filesAtStart[li], before[li]);
  UnlockFiles::Record record;
  std::string error;
  ASSERT_TRUE(UnlockFiles::Decode(*c.list, filesAtStart[li], record, error)) << error;
  EXPECT_EQ(record[static_cast<size_t>(c.item)], UnlockableState::Used);
  EXPECT_EQ(record[0], UnlockableState::Unlocked);
  for (UnlockList l : kLists)
    if (l != *c.list) {
      EXPECT_EQ(filesAtStart[static_cast<int>(l)], before[static_cast<int>(l)]);
    }
  // Still in use after the level, and the report line says what was bought.
  EXPECT_EQ(UnlockManager::instance() ? UnlockManager::instance()->States(*c.list)[static_cast<size_t>(c.item)]
                                      : UnlockableState::Default,
            UnlockableState::Used);
  ASSERT_EQ(line["bought"].size(), 1u) << line["bought"].dump();
  EXPECT_EQ(line["bought"][0]["list"], App::AutoplayShopper::ListName(*c.list));
  EXPECT_EQ(line["bought"][0]["item"], c.item);
  EXPECT_EQ(line["bought"][0]["price"], c.price);
}

INSTANTIATE_TEST_SUITE_P(Balances, AutoplayShopTest,
                         ::testing::Values(ShopCase{"SecondSkin", 1200, 0, UnlockList::Skins, 1, 500},
                                           ShopCase{"SecondBrickStyle", 600, 1, UnlockList::Bricks, 1, 500},
                                           ShopCase{"SecondColour", 2000, 2, UnlockList::Colors, 1, 2000},
                                           ShopCase{"TooFewCoins", 499, 0, std::nullopt, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
