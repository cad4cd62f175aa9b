/*
 * Credits money first and then plays coins and a counting text on top of it. SetCoinAnimation and
 * ChestCoinAnimation differ in the amount they credit and in what follows, and both hand the old
 * and new balance to Play. Play starts two routines, one that counts the text and one that spawns
 * coins, while Update flies the coins and reports each landing to OnCoinArrived. The last landing
 * ends the payout; for a level it goes through CoinsFinished, which moves on to the next panel or
 * scene.
 */
#include "game/meta/CoinAnimation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameManager.h"
#include "game/fx/Taptic.h"
#include "game/contracts/ICashReceiver.h"
#include "game/meta/MoneyManager.h"

namespace {

constexpr float kArriveDistance = 0.1f;  // canvas units
constexpr int kCountStep = 5;
constexpr float kCountStartWait = 1.0f;
// Sets the pace of the count: a gain of 100 takes 21 steps, from +0 to +100, so at least 0.63 s
// after the starting wait.
constexpr float kCountStepWait = 0.03f;

template <class I>
I* FindOn(const Engine::Handle<Engine::GameObject>& go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (auto* i = dynamic_cast<I*>(c.get())) return i;
  return nullptr;
}

int Balance() {
  MoneyManager* money = MoneyManager::Instance();
  return money ? money->cash : 0;
}

}  // namespace

void CoinAnimation::SetCoinAnimation(int amount, bool bonus) {
  // Only a running level payout blocks a new one; a chest payout still in flight is replaced.
  if (running_ && !noSwitchPanelAutomatic) {
    Engine::Log::Warning("CoinAnimation.SetCoinAnimation: a level payout is already running; ignored");
    return;
  }
  noSwitchPanelAutomatic = false;
  fromBonus = bonus;
  coinAmount = amount;
  MoneyManager* money = MoneyManager::Instance();
  if (!money) Engine::Log::Error("CoinAnimation: no MoneyManager in the scene; the payout is lost");
  // Read before the credit so that the text can count up from the old balance. With a balance of
  // 100 and a LevelCash of 60, Play gets 100 and 160.
  int startCash = Balance();
  int pay = LevelCash;
  LevelCash = 0;  // paid once, from the value
  if (money && pay > 0) money->AddCash(pay);
  Play(startCash, Balance());
}

void CoinAnimation::ChestCoinAnimation(Engine::Text* text, int amount) {
  // A null text keeps the label used so far. The given one replaces cashText for later payouts as
  // well.
  if (text) cashText = text;
  coinAmount = amount;
  noSwitchPanelAutomatic = true;
  MoneyManager* money = MoneyManager::Instance();
  int startCash = Balance();
  if (money && amount > 0) money->AddCash(amount);
  Play(startCash, Balance());
}

void CoinAnimation::Play(int startCash, int finishCash) {
  if (!isActiveAndEnabled()) {
    // Nothing can run on an inactive payout: the balance is already credited.
    ShowCash(finishCash);
    if (!noSwitchPanelAutomatic) CoinsFinished();
    return;
  }
  if (camera) camera->SetActive(true);
  running_ = true;
  // Holds the full number from the start, not the coins on screen, so early landings cannot end
  // the payout while others are still to be spawned.
  currentCoins = animatedCoinAmount;
  ShowCash(startCash);
  StopCoroutine(textRoutine_);
  // The spawner is stopped before the coins are cleared, so it cannot add an old coin to the new
  // flight.
  StopCoroutine(spawnRoutine_);
  ClearCoins();  // coins of an earlier payout would count against this one
  textRoutine_ = StartCoroutine(TextAnimation(startCash, finishCash));
  if (animatedCoinAmount <= 0 || !target) {
    if (!noSwitchPanelAutomatic) CoinsFinished();
    return;
  }
  spawnRoutine_ = StartCoroutine(SpawnCoins());
}

// Lower-left corner of this rect in canvas coordinates. Coins are anchored to that corner, so
// Update subtracts it from the target's centre: with a corner at (-960, -540), a centre at (700,
// 400) becomes the goal (1660, 940).
Engine::Vector2 CoinAnimation::CanvasOrigin() const {
  auto* rt = GetComponent<Engine::RectTransform>();
  if (!rt) return {};
  Engine::Rect r = rt->canvasRect();
  return {r.x, r.y};
}

Engine::GameObject* CoinAnimation::MakeCoin() {
  Engine::GameObject* coin = nullptr;
  if (!coinPrefab.empty()) {
    Engine::Prefab prefab = Engine::Runtime::LoadPrefab(coinPrefab);
    if (prefab) coin = Engine::Runtime::Instantiate(prefab, transform());
    else Engine::Log::Error(Engine::Cat("CoinAnimation: no coin prefab at ", coinPrefab, "; using a plain coin"));
  }
  if (!coin) {
    coin = Engine::GameObject::Create("Coin", transform());
    coin->AddComponent<Engine::RectTransform>()->sizeDelta = {72, 72};
    auto* img = coin->AddComponent<Engine::Image>();
    img->sprite = Engine::Sprite::Load("builtin:Circle");
    img->color = Engine::Color{1.0f, 0.78f, 0.1f, 1.0f};
  }
  auto* rt = coin->GetComponent<Engine::RectTransform>();
  if (!rt) rt = coin->AddComponent<Engine::RectTransform>();
  // Anchored to the parent's lower-left corner with a centred pivot, so anchoredPosition is the
  // coin's middle measured from that corner, the same space as the goal in Update.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  // Keeps flying coins from catching clicks meant for the buttons beneath them.
  for (auto& c : coin->components())
    if (auto* g = dynamic_cast<Engine::Graphic*>(c.get())) g->raycastTarget = false;
  return coin;
}

Engine::Routine CoinAnimation::SpawnCoins() {
  co_await Engine::NextFrame();
  float timeOffset = firstSpawnWait;
  coins_.reserve(static_cast<size_t>(animatedCoinAmount));
  for (int i = 0; i < animatedCoinAmount; ++i) {
    Engine::GameObject* coin = MakeCoin();
    Engine::Vector2 scatter{Engine::Random::Range(-maxRandomXOffet, maxRandomXOffet),
                            Engine::Random::Range(-maxRandomYOffet, maxRandomYOffet)};
    coin->GetComponent<Engine::RectTransform>()->anchoredPosition = scatter;  // the screen's lower-left corner
    // The delay grows per coin and is added to that coin's own spawn time. With the default values
    // coin i leaves about 0.5 + 0.1 x i seconds after the first one appears, half of the 0.1
    // coming from the spawn wait and half from the offset.
    coins_.push_back({coin, Engine::Time::unscaledTime() + timeOffset});
    timeOffset += coinStartMoveOffset;
    co_await Engine::WaitForSecondsRealtime(spawnWaitBetweenCoin);
  }
}

// Hot while coins fly: no allocation, one pass over at most animatedCoinAmount coins.
void CoinAnimation::Update() {
  if (!running_) return;
  if (!target) {
    // The balance icon went away: nothing left to fly to.
    if (!noSwitchPanelAutomatic) {
      CoinsFinished();
    } else {
      StopCoroutine(spawnRoutine_);
      ClearCoins();
    }
    return;
  }
  if (coins_.empty()) return;
  float now = Engine::Time::unscaledTime();
  float step = coinMoveSpeed * Engine::Time::unscaledDeltaTime();
  Engine::Vector2 origin = CanvasOrigin();
  Engine::Vector2 centre = target->canvasRect().center();
  Engine::Vector2 goal{centre.x - origin.x, centre.y - origin.y};
  for (size_t i = 0; i < coins_.size();) {
    FlyingCoin& c = coins_[i];
    // A coin destroyed from elsewhere counts as landed; otherwise currentCoins would never reach
    // 0.
    bool arrived = !c.object;
    if (!arrived && now >= c.startsAt) {
      auto* rt = c.object->GetComponent<Engine::RectTransform>();
      Engine::Vector2 p = rt->anchoredPosition;
      float dx = goal.x - p.x, dy = goal.y - p.y;
      float dist = std::sqrt(dx * dx + dy * dy);
      // At 2400 units per second and 60 frames the step is 40, so a coin 100 away goes to 60, 20
      // and then the goal. This branch also takes a distance of 0, which keeps the division below
      // from dividing by zero.
      if (dist <= step) p = goal;  // never past the target
      else p = {p.x + dx / dist * step, p.y + dy / dist * step};
      rt->anchoredPosition = p;
      arrived = std::hypot(goal.x - p.x, goal.y - p.y) < kArriveDistance;
    }
    if (!arrived) {
      ++i;
      continue;
    }
    if (c.object) Engine::Runtime::Destroy(c.object.get());
    // The last coin fills the gap and i stays put, so the moved coin is handled in this same pass.
    // The removal comes before OnCoinArrived because that call may clear the whole list.
    coins_[i] = coins_.back();
    coins_.pop_back();
    OnCoinArrived();
    if (!running_) return;  // the payout finished and cleared the rest
  }
}

void CoinAnimation::OnCoinArrived() {
  // Coins land close together. Starting a punch during another would read an already enlarged
  // scale and build on it.
  if (cashText && !Engine::Tween::IsTweening(cashText->transform())) {
    Engine::Vector3 s = cashText->transform()->localScale();
    Engine::Tween::PunchScale(cashText->transform(), s * 0.1f, 0.2f, 5, 1.0f);
  }
  --currentCoins;
  Zelvan::Fx::Taptic::Light();
  // Coins still to be spawned keep the count above 0 until they have landed too.
  if (currentCoins > 0) return;
  if (noSwitchPanelAutomatic) running_ = false;  // the chest room moves on by itself
  else CoinsFinished();
}

Engine::Routine CoinAnimation::TextAnimation(int startCash, int finishCash) {
  co_await Engine::WaitForSecondsRealtime(kCountStartWait);
  // From 100 to 112 it shows 100, 105 and 110; for a level payout CoinsFinished writes the exact
  // 112. The wide counter lets the last addition pass the int range without overflowing.
  for (long long k = startCash; k <= finishCash; k += kCountStep) {
    co_await Engine::WaitForSecondsRealtime(kCountStepWait);
    ShowCash(static_cast<int>(k));
  }
}

void CoinAnimation::ShowCash(int value) {
  if (cashText) cashText->text = std::to_string(value);
}

// Leaves currentCoins alone, so cleared coins do not count as landed.
void CoinAnimation::ClearCoins() {
  for (auto& c : coins_)
    if (c.object) Engine::Runtime::Destroy(c.object.get());
  coins_.clear();
}

void CoinAnimation::CoinsFinished() {
  StopCoroutine(textRoutine_);
  StopCoroutine(spawnRoutine_);
  ClearCoins();
  // Cleared before the receivers are called, so a payout started from one of them is not turned
  // away as already running.
  running_ = false;
  ShowCash(Balance());
  if (camera) camera->SetActive(false);
  if (fromBonus) {
    // A bonus payout ends here, with or without a receiver, and loads no scene.
    if (auto* bonus = FindOn<ICashReceiver>(bonusLevelEnd)) bonus->UpdateCash();
    return;
  }
  auto* result = FindOn<IPayoutResult>(uiEnd);
  // Without an IPayoutResult the level counts as lost. The next scene is loaded only when the
  // chosen handler has no ICashReceiver to take over.
  bool won = result && result->IsWin();
  if (auto* handler = FindOn<ICashReceiver>(won ? winObjectHandler : lossObjectHandler)) handler->UpdateCash();
  else Zelvan::Core::GameManager::LoadNextScene();
}

void CoinAnimation::OnDisable() {
  // Routines stop with the object; the balance is already credited, so only the
  // display is left to settle.
  if (!running_) return;
  ClearCoins();
  running_ = false;
  ShowCash(Balance());
}
