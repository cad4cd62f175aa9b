/*
 * Checks the cash balance MoneyManager keeps over the coin count stored through SaveSystem. Each
 * test stores a count first and only then creates a manager or boots a level, because the balance
 * is expected to come from the save. A simulated restart followed by a new manager shows what was
 * really persisted, not what was left in memory.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "game/core/SaveSystem.h"
#include "game/meta/MoneyManager.h"
#include "tests/game/GameFixture.h"

using Zelvan::Save::SaveSystem;

namespace {

class MoneyTest : public TestSupport::GameTest {
 protected:
  MoneyManager* MakeMoney() { return Engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>(); }
};

TEST_F(MoneyTest, EarnAndSpendWriteThroughAndRaiseTheirEvents) {
  SaveSystem::Coins(100);
  MoneyManager* money = MakeMoney();
  ASSERT_EQ(MoneyManager::Instance(), money);
  EXPECT_EQ(money->cash, 100);
  std::vector<std::pair<int, int>> spent, earned;
  MoneyManager::OnCashSpent.Subscribe([&](int amount, int balance) { spent.push_back({amount, balance}); });
  MoneyManager::OnCashEarned.Subscribe([&](int amount, int balance) { earned.push_back({amount, balance}); });

  money->AddCash(250);
  money->Purchase(300);
  money->Purchase(80);  // more than is left: the balance stops at 0
  EXPECT_EQ(money->cash, 0);
  // From 100, earning 250 gives 350 and spending 300 leaves 50. The purchase of 80 then reports
  // 50, the amount really taken, not the amount asked for.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{250, 350}}), earned);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{300, 50}, {50, 0}}), spent);

  money->AddCash(40);
  SimulateRestart();
  EXPECT_EQ(MakeMoney()->cash, 40);
}

TEST_F(MoneyTest, EveryLevelSceneHoldsTheBalance) {
  SaveSystem::Coins(321);
  ASSERT_TRUE(BootToLevel());
  ASSERT_NE(MoneyManager::Instance(), nullptr);
  EXPECT_EQ(MoneyManager::Instance()->cash, 321);
  Engine::SceneManager::LoadScene("BonusScene");
  rt().Frame(1.0f / 60);
  ASSERT_EQ(activeSceneName(), "BonusScene");
  ASSERT_NE(MoneyManager::Instance(), nullptr);
  EXPECT_EQ(MoneyManager::Instance()->cash, 321);
}

TEST_F(MoneyTest, TheBalanceNeitherWrapsNorTakesNegativeAmounts) {
  // Five below the limit, so adding 1000 would overflow an int by 995 if the sum were not capped.
  SaveSystem::Coins(std::numeric_limits<int>::max() - 5);
  MoneyManager* money = MakeMoney();
  money->AddCash(1000);
  EXPECT_EQ(money->cash, std::numeric_limits<int>::max());
  money->Purchase(-10);
  money->AddCash(-10);
  EXPECT_EQ(money->cash, std::numeric_limits<int>::max());
  // One error for each refused call, the negative purchase and the negative earning.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "negative amount"), 2);
}

TEST_F(MoneyTest, TheFirstHolderStaysTheBalance) {
  SaveSystem::Coins(7);
  MoneyManager* first = MakeMoney();
  MoneyManager* second = MakeMoney();
  EXPECT_EQ(MoneyManager::Instance(), first);
  second->AddCash(1);  // a stray copy still writes through to the one saved count
  Engine::Runtime::Destroy(first->gameObject());
  rt().Frame(1.0f / 60);
  EXPECT_EQ(MoneyManager::Instance(), second);  // found again in the scene
}

TEST_F(MoneyTest, ABadSavedCoinCountKeepsASaneBalanceAndSaysSo) {
  struct Case {
    const char* coins;
    int balance;
  };
  // 1e20 and 3000000000 do not fit a 32-bit int; the others are negative, text or null. The valid
  // 120 is the control.
  for (Case c : {Case{"-50", 0}, Case{"1e20", 0}, Case{"3000000000", 0}, Case{"\"lots\"", 0}, Case{"null", 0},
                 Case{"120", 120}}) {
    SCOPED_TRACE(c.coins);
    SimulateRestart();
    log.Clear();
    Engine::PlayerPrefs::SetString(SaveSystem::SAVE_PLAYER_INFO,
                                   std::string(R"({"name":"Ann","coins":)") + c.coins + R"(,"level":4})");
    Engine::PlayerPrefs::Save();
    MoneyManager* money = MakeMoney();
    EXPECT_EQ(money->cash, c.balance);
    EXPECT_EQ(SaveSystem::Level(), 4);  // the rest of the record is kept
    if (c.balance == 0) {
      EXPECT_GE(log.Count("coins"), 1);  // the bad member is named in the log
    }
    // The next write must replace the bad value, so 5 is read back, or 125 for the control, with
    // the name still in the record.
    money->AddCash(5);
    SimulateRestart();
    EXPECT_EQ(MakeMoney()->cash, c.balance + 5);
    EXPECT_EQ(SaveSystem::PlayerName(), "Ann");
  }
}

}  // namespace
