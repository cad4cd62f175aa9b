// Coins in flight and the counting balance text must not touch the heap per frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SaveSystem.h"
#include "game/meta/CoinAnimation.h"
#include "game/meta/MoneyManager.h"
#include "tests/game/GameFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace Engine;

namespace {

class CoinFlightAllocTest : public TestSupport::GameTest {};

TEST_F(CoinFlightAllocTest, FlyingCoinsAllocateNothingPerFrame) {
  UiSystem::Get().SetScreenSize(1080, 1920);
  Zelvan::Save::SaveSystem::Coins(10);
  GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
  GameObject* canvas = GameObject::Create("EndCanvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<Canvas>();
  auto* icon = GameObject::Create("CoinIcon", canvas->transform())->AddComponent<RectTransform>();
  icon->anchorMin = icon->anchorMax = {0, 1};
  auto* text = GameObject::Create("Cash", canvas->transform());
  text->AddComponent<RectTransform>();
  auto* host = GameObject::Create("Payout", canvas->transform());
  host->AddComponent<RectTransform>()->Stretch();
  auto* anim = host->AddComponent<CoinAnimation>();
  anim->target = icon;
  anim->cashText = text->AddComponent<Text>();
  anim->coinMoveSpeed = 150;  // slow, so every coin is still in the air
  CoinAnimation::LevelCash = 5000;
  anim->SetCoinAnimation(5000, false);
  rt().RunFrames(90);  // all 20 coins spawned, the count-up under way
  ASSERT_EQ(anim->liveCoinCount(), 20);
  std::string before = anim->cashText->text;
  Vector2 coinBefore = host->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>()->anchoredPosition;
  TestSupport::AllocationCounter::Start();
  rt().RunFrames(60);
  EXPECT_EQ(TestSupport::AllocationCounter::Stop(), 0);
  EXPECT_TRUE(anim->running());
  EXPECT_NE(anim->cashText->text, before);  // it was counting ...
  Vector2 coinAfter = host->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_NE(coinAfter.x, coinBefore.x);  // ... and the coins were flying
}

}  // namespace
