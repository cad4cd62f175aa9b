#pragma once
// The level payout: credits the pending payout at once, then flies coin images from
// the screen's lower-left corner into the balance icon while the balance text counts
// up in steps of 5. The balance is final before the first coin moves; the flight is
// display only. It lives on a full-screen rect of the results canvas.
//
// Waits and flights run in real time, so a paused game still finishes its payout.
// A payout always finishes: at once when there are no coins to fly or no target, and
// coins move with a step clamped to the distance left, so none overshoots and circles.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class CoinAnimation : public Engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CoinAnimation";

  // Coins the finished level pays. The results screens set it for every result
  // (multiplied for rewarded payouts) before they start the payout, which credits it
  // and sets it back to 0, so a second start never pays the same level twice.
  static inline int LevelCash = 0;

  // Authored.
  int coinAmount = 0;           // as named by the caller; not what is credited
  float firstSpawnWait = 0.5f;  // s before the first coin moves
  float spawnWaitBetweenCoin = 0.05f;
  std::string coinPrefab;  // prefab path of one coin; a gold disc when empty
  int animatedCoinAmount = 20;
  Engine::Handle<Engine::RectTransform> target;        // the coin icon next to the balance
  float coinMoveSpeed = 2400;                          // canvas units per second
  float coinStartMoveOffset = 0.05f;                   // added to each further coin's start delay
  float maxRandomXOffet = 120, maxRandomYOffet = 120;  // spawn scatter half-widths
  Engine::Handle<Engine::GameObject> camera;           // shown only while coins fly
  Engine::Handle<Engine::Text> cashText;
  Engine::Handle<Engine::GameObject> uiEnd;  // its IPayoutResult says win or loss
  Engine::Handle<Engine::GameObject> winObjectHandler, lossObjectHandler, bonusLevelEnd;  // ICashReceiver

  // State.
  int currentCoins = 0;
  bool fromBonus = false;
  bool noSwitchPanelAutomatic = false;

  // Credits LevelCash and plays the payout. Ignored while a level payout is running.
  void SetCoinAnimation(int coinAmount, bool fromBonus);
  // Credits coinAmount and plays the payout against the given text; arrivals never
  // end the chest room's panel.
  void ChestCoinAnimation(Engine::Text* cashText, int coinAmount);

  bool running() const { return running_; }
  int liveCoinCount() const { return static_cast<int>(coins_.size()); }

  void Update() override;
  void OnDisable() override;

 private:
  struct FlyingCoin {
    Engine::Handle<Engine::GameObject> object;
    float startsAt;  // real time
  };
  void Play(int startCash, int finishCash);
  Engine::Routine SpawnCoins();
  Engine::Routine TextAnimation(int startCash, int finishCash);
  Engine::GameObject* MakeCoin();
  void OnCoinArrived();
  void ClearCoins();
  void CoinsFinished();
  void ShowCash(int value);
  Engine::Vector2 CanvasOrigin() const;

  std::vector<FlyingCoin> coins_;
  Engine::RoutineHandle textRoutine_, spawnRoutine_;
  bool running_ = false;
  int spawnedCoins_ = 0;
};
