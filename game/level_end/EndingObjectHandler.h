#pragma once
// What the won and lost results panels share: the standings rows and their pay,
// the reward and no-thanks buttons, the no-thanks delay, the interstitial timer and
// the choice of the next scene once the payout has landed (ICashReceiver).
//
// A panel pays once. Every button goes dead on the first press; a video that is not
// played to its end brings them back. The pay is kept as a number (levelPay) and
// every payout is made from it, never from a row's text.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/contracts/ICashReceiver.h"
#include "game/level_end/StandingObject.h"
#include "game/level_end/WinLoseController.h"
#include "game/meta/CoinAnimation.h"

class EndingObjectHandler : public Engine::Behaviour, public ICashReceiver {
 public:
  using Standings = Zelvan::Controllers::UI::Standings;

  static constexpr float NoThanksDelaySeconds = 2.0f;  // real time
  static constexpr float PlaqueDelaySeconds = 0.2f;    // real time
  static constexpr float LeaveDelaySeconds = 1.0f;     // game time, after the payout
  static constexpr int FourthPlacePay = 80;

  // Authored.
  std::vector<Engine::Handle<StandingObject>> objects;  // row k shows place k + 1; at least four
  Engine::Handle<Engine::GameObject> keyPanel;
  Engine::Handle<Engine::Text> cashText;
  Engine::Handle<CoinAnimation> ca3D;

  // State of the result shown.
  int playerIndex = -1;
  bool fromReward = false;
  Engine::Handle<Engine::Text> cashToUseInAnimation;  // the row whose pay the coins leave from
  bool succesfull = false;                            // decides the next scene

  virtual void StartLevelCoroutine();
  virtual void SetTexts(bool succesfull, const Standings& standings, int playerIndex) = 0;
  virtual void FillStandings(const Standings& standings, int playerIndex);

  // The payout has landed: once, then the panel leads on.
  void UpdateCash() override;

  // First place pays trunc(max(1, lastIndex) / d x (pay + level x trunc(pay / 10))),
  // d = 6 in variant 2, else 1; integer arithmetic, so 5/6 x 180 is exactly 150.
  static int FirstPlacePay(int basePay, int level, int lastIndex, int variant);
  // After a loss from place 4 on: (6 - place) x 20 + 40, never below 0.
  static int LossRowPay(int place);

  enum class NextScreen { PlayAgain, BonusOffer, ChestRoom, SkinProgress, NextLevel };
  // The screen a result leads to, in the order bonus offer, chest room, skin progress;
  // a screen whose canvas holds nothing yet is passed over, down to the next level.
  static NextScreen ChooseNextScreen(bool succesfull);

  int levelPay() const { return levelPay_; }
  bool paid() const { return paid_; }
  bool pressed() const { return pressed_; }
  bool leaving() const { return leaving_; }

  void OnDisable() override;

 protected:
  // The first place's pay of a won level from the row's authored pay.
  virtual int PlaceOnePay(int basePay) const;
  // This panel's buttons, for making them dead or live together.
  virtual void CollectButtons(std::vector<Engine::Selectable*>& out) const = 0;
  void SetButtonsInteractable(bool on);
  // The first press wins; false for every later one and once the panel has paid.
  bool BeginPress();
  // A video that did not play to its end: the buttons are live again.
  void CancelPress();
  // Pays `amount` through the payout (LevelCash = amount), once.
  void Pay(int amount);
  // Opens the rewarded video; on played runs `onPlayed`, else the buttons come back.
  void PressVideo(const char* adName, std::function<void()> onPlayed);
  void SetLevelPay(int pay);
  // Hides the no-thanks button and shows it again after the delay.
  void StartNoThanksDelay(Engine::GameObject* noThanks);
  // The interstitial of the result, after a short real-time pause; `level` is read
  // when it fires.
  void SchedulePlaque(const char* adName, std::function<int()> level);
  void ShowStandingsIfAsked();
  void UnlockKeys();
  static int Balance();

 private:
  Engine::Routine ShowAfter(Engine::Handle<Engine::GameObject> go, float seconds);
  Engine::Routine LeaveAfter(float seconds);
  void GoToNextScene();

  Engine::TweenRef plaqueTimer_;
  int levelPay_ = 0;
  bool pressed_ = false;
  bool paid_ = false;
  bool leaving_ = false;
};
