/*
 * Runs the coin payout on a small canvas built here and checks its money, its counting text and
 * whom it tells at the end. The fixture wires a balance text, a coin icon as the target and stub
 * receivers for win, loss and bonus, then starts from 40 coins. A test sets the static LevelCash,
 * starts the payout, and steps frames until it stops running. The balance is credited at the
 * start, while the text climbs as the coins fly, so the two are checked apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/meta/CoinAnimation.h"
#include "game/contracts/ICashReceiver.h"
#include "game/meta/MoneyManager.h"
#include "tests/game/GameFixture.h"

using namespace Engine;

namespace {

// Counts how often the payout reports its end, which shows both that the right receiver was told
// and that it was told once.
class Receiver : public Behaviour, public ICashReceiver {
 public:
  int calls = 0;
  void UpdateCash() override { ++calls; }
};
// Stands in for the results screen when the payout asks whether the level was won.
class Result : public Behaviour, public IPayoutResult {
 public:
  bool win = true;
  bool IsWin() const override { return win; }
};

// Equal anchors pin the rect to one point of the parent with size as its full size. Anchors from 0
// to 1 stretch it, and size then adds to the parent's, so 0 fills it exactly.
GameObject* MakeRect(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                     Vector2 pos) {
  auto* go = GameObject::Create(name, parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->anchoredPosition = pos;
  return go;
}

// The payout as the results screen hosts it: a full-screen rect, the balance text
// with its coin icon at the top, the win and loss handlers.
class CoinAnimationTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    UiSystem::Get().SetScreenSize(1080, 1920);
    // Saved before the money manager is made, so that it starts from 40.
    Zelvan::Save::SaveSystem::Coins(40);
    money = GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
    GameObject* canvas = GameObject::Create("EndCanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    icon = MakeRect("CoinIcon", canvas, {0, 1}, {0, 1}, {80, 80}, {100, -100});
    text = MakeRect("Cash", canvas, {0, 1}, {0, 1}, {300, 80}, {300, -100})->AddComponent<Text>();
    GameObject* host = MakeRect("Payout", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    anim = host->AddComponent<CoinAnimation>();
    anim->target = icon->GetComponent<RectTransform>();
    anim->cashText = text;
    result = GameObject::Create("UIEnd")->AddComponent<Result>();
    win = GameObject::Create("Win")->AddComponent<Receiver>();
    loss = GameObject::Create("Loss")->AddComponent<Receiver>();
    bonus = GameObject::Create("Bonus")->AddComponent<Receiver>();
    anim->uiEnd = result->gameObject();
    anim->winObjectHandler = win->gameObject();
    anim->lossObjectHandler = loss->gameObject();
    anim->bonusLevelEnd = bonus->gameObject();
    Zelvan::Core::GameManager::OnBeforeNewLevel.Subscribe([this] { ++nextLevelLoads; });
  }
  // Frames until the payout ends; the texts it showed on the way.
  std::vector<std::string> RunPayout(int maxFrames = 60 * 20) {
    // Starts with the text as it stands and then adds only changes, so neighbouring entries
    // differ. The frame limit keeps a payout that does not end from hanging the test, so callers
    // check running() themselves.
    std::vector<std::string> shown{text->text};
    for (int i = 0; i < maxFrames && anim->running(); ++i) {
      rt().Frame(1.0f / 60);
      EXPECT_LE(anim->liveCoinCount(), anim->animatedCoinAmount);
      if (shown.back() != text->text) shown.push_back(text->text);
    }
    return shown;
  }

  MoneyManager* money = nullptr;
  GameObject* icon = nullptr;
  Text* text = nullptr;
  CoinAnimation* anim = nullptr;
  Result* result = nullptr;
  Receiver *win = nullptr, *loss = nullptr, *bonus = nullptr;
  int nextLevelLoads = 0;
};

TEST_F(CoinAnimationTest, CreditsAtOnceCountsUpInFivesAndEndsOnTheExactBalance) {
  // The pay is not a multiple of five on purpose: the count can reach 40 + 200 x 5 = 1040 in whole
  // steps, and the last text must still be the exact 1043.
  CoinAnimation::LevelCash = 1003;
  anim->SetCoinAnimation(1003, false);
  EXPECT_EQ(money->cash, 1043);  // before any coin moves
  EXPECT_EQ(Zelvan::Save::SaveSystem::Coins(), 1043);
  EXPECT_EQ(CoinAnimation::LevelCash, 0);
  std::vector<std::string> shown = RunPayout();
  ASSERT_FALSE(anim->running());
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), "40");
  EXPECT_EQ(shown.back(), "1043");
  // The first and last texts are left out, as they are the old and the new balance. Those between
  // must rise in fives from 40 and stay below the end.
  for (size_t i = 1; i + 1 < shown.size(); ++i) {
    int k = std::stoi(shown[i]);
    EXPECT_EQ((k - 40) % 5, 0) << k;
    EXPECT_LT(k, 1043);
    EXPECT_GT(k, std::stoi(shown[i - 1]));
  }
  EXPECT_EQ(win->calls, 1);
  EXPECT_EQ(loss->calls + bonus->calls + nextLevelLoads, 0);
  // One more frame lets destroyed coins leave the hierarchy before the children are counted.
  rt().Frame(1.0f / 60);
  EXPECT_EQ(anim->transform()->childCount(), 0);  // every coin gone
}

TEST_F(CoinAnimationTest, AZeroPayoutStillFliesAndEndsExact) {
  result->win = false;
  CoinAnimation::LevelCash = 0;
  anim->SetCoinAnimation(0, false);
  int most = 0;
  for (int i = 0; i < 600 && anim->running(); ++i) {
    rt().Frame(1.0f / 60);
    most = std::max(most, anim->liveCoinCount());
  }
  // All twenty coins are in the air together at some point even though there is nothing to add.
  EXPECT_EQ(most, 20);
  EXPECT_EQ(money->cash, 40);
  EXPECT_EQ(text->text, "40");
  EXPECT_EQ(loss->calls, 1);
  EXPECT_EQ(win->calls, 0);
}

TEST_F(CoinAnimationTest, FinishesAtOnceWithNothingToFlyOrNoTarget) {
  CoinAnimation::LevelCash = 30;
  anim->animatedCoinAmount = 0;
  anim->SetCoinAnimation(30, false);
  // No frame has run yet: without coins the end comes inside the call itself, with the text at 40
  // + 30 = 70.
  EXPECT_FALSE(anim->running());
  EXPECT_EQ(text->text, "70");
  EXPECT_EQ(win->calls, 1);

  anim->animatedCoinAmount = 20;
  // Coins are allowed again but have nowhere to fly, which must end just as directly. The
  // receiver's count goes on from the first payout.
  anim->target = nullptr;
  CoinAnimation::LevelCash = 5;
  anim->SetCoinAnimation(5, false);
  EXPECT_FALSE(anim->running());
  EXPECT_EQ(text->text, "75");
  EXPECT_EQ(win->calls, 2);
}

TEST_F(CoinAnimationTest, ATargetGoneInFlightOrAHugeStepStillFinishes) {
  // Such a step would carry a coin past its target, so arrival must not depend on landing near it.
  anim->coinMoveSpeed = 1e7f;  // one step is far longer than the way
  CoinAnimation::LevelCash = 10;
  anim->SetCoinAnimation(10, false);
  RunPayout(60 * 5);
  EXPECT_FALSE(anim->running());
  EXPECT_EQ(win->calls, 1);

  anim->coinMoveSpeed = 100;  // slow: the coins are still in the air ...
  CoinAnimation::LevelCash = 10;
  anim->SetCoinAnimation(10, false);
  for (int i = 0; i < 60; ++i) rt().Frame(1.0f / 60);
  ASSERT_TRUE(anim->running());
  Runtime::Destroy(icon);  // ... when the balance icon goes
  // Three frames are enough only if the loss of the target ends the payout, since the slow coins
  // would need far longer. The text still jumps to the full 40 + 10 + 10 = 60.
  RunPayout(3);
  EXPECT_FALSE(anim->running());
  EXPECT_EQ(text->text, "60");
  EXPECT_EQ(win->calls, 2);
}

TEST_F(CoinAnimationTest, ALevelPaysOnceHoweverOftenThePayoutStarts) {
  CoinAnimation::LevelCash = 100;
  anim->SetCoinAnimation(100, false);
  // LevelCash is already 0 after the first start, so the amount passed again has nothing behind
  // it. The balance stays at 40 + 100.
  anim->SetCoinAnimation(100, false);  // while running: ignored
  RunPayout();
  anim->SetCoinAnimation(100, false);  // after the end: the payout was used up
  RunPayout();
  EXPECT_EQ(money->cash, 140);
}

TEST_F(CoinAnimationTest, WhereTheEndGoes) {
  // A bonus payout tells the bonus level end only.
  CoinAnimation::LevelCash = 10;
  anim->SetCoinAnimation(10, true);
  RunPayout();
  EXPECT_EQ(bonus->calls, 1);
  EXPECT_EQ(win->calls + loss->calls + nextLevelLoads, 0);
  // Without the handler of the result, the game goes on to the next level.
  anim->winObjectHandler = nullptr;
  anim->SetCoinAnimation(0, false);
  RunPayout();
  EXPECT_EQ(nextLevelLoads, 1);
  // A chest payout never ends a panel.
  anim->ChestCoinAnimation(text, 25);
  EXPECT_EQ(money->cash, 75);
  RunPayout();
  // Two more seconds, so that a late call to a receiver or a late level change would still be
  // caught by the counts.
  for (int i = 0; i < 120; ++i) rt().Frame(1.0f / 60);
  EXPECT_EQ(text->text, "75");
  EXPECT_EQ(bonus->calls + win->calls + loss->calls, 1);
  EXPECT_EQ(nextLevelLoads, 1);
}

}  // namespace
