/*
 * Shared logic of the won and lost results panels: fills the standings, works out the pay, guards
 * the buttons and leads on to the next screen. A press claims the panel through BeginPress, Pay
 * hands the amount to the coin payout, and UpdateCash starts the departure that ends in
 * GoToNextScene. Three flags keep these steps from repeating: pressed_ can be undone by
 * CancelPress, while paid_ and leaving_ are not reset in these methods.
 */
#include "game/level_end/EndingObjectHandler.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/bricks/ColorPalette.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"
#include "game/level_end/EndCanvas.h"
#include "game/level_end/LevelEndBehaviourBase.h"
#include "game/meta/CoinAnimation.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/UnlockManager.h"
#include "game/publisher/AD.h"
#include "game/publisher/TJ.h"
#include "game/ui/UIManager.h"

using Zelvan::Controllers::UI::WinLoseController;
using Zelvan::Core::GameManager;
using Zelvan::Entity::Environment::LevelEnd::LevelEndBehaviourBase;
using Zelvan::Save::SaveSystem;

namespace {

// The colour of the character at a place, from the ranking the standings came from.
Engine::Color ColorOfPlace(int place) {
  const auto& order = WinLoseController::characters;
  size_t i = static_cast<size_t>(place - 1);
  // Place 1 is entry 0. The place < 1 test matters because place 0 would wrap to a huge unsigned
  // index; a place without a character gets white.
  if (place < 1 || i >= order.size() || !order[i]) return Engine::Color::white();
  auto* s = order[i]->GetComponent<ColorSelector>();
  return s ? s->Color() : Engine::Color::white();
}

// An authored empty canvas (a screen not built yet) holds nothing to lead on with.
bool Shows(const Engine::Handle<Engine::GameObject>& canvas) {
  const Engine::GameObject* go = canvas.get();
  return go && go->transform()->childCount() > 0;
}

const char* NameOf(EndingObjectHandler::NextScreen s) {
  switch (s) {
    case EndingObjectHandler::NextScreen::PlayAgain: return "the same level again";
    case EndingObjectHandler::NextScreen::BonusOffer: return "the bonus offer";
    case EndingObjectHandler::NextScreen::ChestRoom: return "the chest room";
    case EndingObjectHandler::NextScreen::SkinProgress: return "the skin progress";
    case EndingObjectHandler::NextScreen::NextLevel: return "the next level";
  }
  return "?";
}

}  // namespace

// ---- pay rules ---------------------------------------------------------------------

int EndingObjectHandler::FirstPlacePay(int basePay, int level, int lastIndex, int variant) {
  // Each level adds a tenth of the base pay, rounded down first. Base 100 at level 5 gives 100 + 5
  // × 10 = 150; with a lastIndex of 3 that pays 450, or 75 in variant 2. The 64-bit type is needed
  // before multiplying, as the product can exceed an int.
  const int64_t base = static_cast<int64_t>(basePay) + static_cast<int64_t>(level) * (basePay / 10);
  // An index of 0, when no multiplier was reached, still pays the base once.
  const int64_t multiplier = std::max(1, lastIndex);
  const int64_t divisor = variant == 2 ? 6 : 1;
  // Exact: the product over the divisor, truncated towards zero as the float quotient would be.
  const int64_t pay = multiplier * base / divisor;
  return static_cast<int>(std::clamp<int64_t>(pay, INT32_MIN, INT32_MAX));
}

int EndingObjectHandler::PlaceOnePay(int basePay) const {
  return FirstPlacePay(basePay, SaveSystem::Level(), LevelEndBehaviourBase::lastIndex(), SaveSystem::NewGame());
}

// Place 1 gives 140 and place 3 gives 100, falling by 20 a place until place 8 reaches 0; the
// floor keeps later places from going negative.
int EndingObjectHandler::LossRowPay(int place) { return std::max(0, (6 - place) * 20 + 40); }

int EndingObjectHandler::Balance() {
  MoneyManager* money = MoneyManager::Instance();
  return money ? money->cash : 0;
}

void EndingObjectHandler::SetLevelPay(int pay) {
  // The amount is stored here and in the coin animation together, so both hold the same
  // non-negative figure.
  levelPay_ = std::max(0, pay);
  CoinAnimation::LevelCash = levelPay_;
}

void EndingObjectHandler::FillStandings(const Standings& standings, int index) {
  // Every result starts from nothing: no pay of an earlier result is carried over.
  SetLevelPay(0);
  cashToUseInAnimation = nullptr;
  for (auto& row : objects)
    if (StandingObject* o = row.get()) o->CheckPlayer(false);
  if (objects.size() > 3)
    if (StandingObject* fourth = objects[3].get()) fourth->gameObject()->SetActive(false);

  for (const auto& [place, name] : standings) {
    // Only the first three places have rows filled from the standings; entries beyond the authored
    // rows are ignored.
    if (place < 1 || place > 3 || static_cast<size_t>(place) > objects.size()) continue;
    StandingObject* o = objects[static_cast<size_t>(place - 1)].get();
    if (!o) continue;
    o->gameObject()->SetActive(true);
    o->SetPlayerStanding(std::to_string(place));
    o->SetPlayerName(name);
    o->SetPlayerColor(ColorOfPlace(place));
  }

  // The player's own row sets the pay and supplies the cash text for the coin animation. If that
  // row is missing, the pay stays at the 0 set above.
  if (index >= 1 && index <= 3 && static_cast<size_t>(index) <= objects.size()) {
    StandingObject* o = objects[static_cast<size_t>(index - 1)].get();
    if (o) {
      int pay = o->ReturnCash();
      // A first place in a lost level (an opponent ended the race from behind) is
      // paid as its row says; the formula rewards a win.
      if (index == 1 && succesfull) pay = PlaceOnePay(pay);
      o->SetPlayerCash(pay);
      o->CheckPlayer(true);
      o->transform()->SetLocalScale({1, 1, 1});
      cashToUseInAnimation = o->GetCashText();
      SetLevelPay(pay);
    }
  }
  // Fourth place gets a fixed pay even when its row handle is empty; only the text for the
  // animation then stays null.
  if (index == 4 && objects.size() > 3) {
    if (StandingObject* fourth = objects[3].get()) cashToUseInAnimation = fourth->GetCashText();
    SetLevelPay(FourthPlacePay);
  }
}

// ---- buttons -----------------------------------------------------------------------

void EndingObjectHandler::SetButtonsInteractable(bool on) {
  std::vector<Engine::Selectable*> buttons;
  CollectButtons(buttons);
  for (Engine::Selectable* b : buttons)
    if (b) b->SetInteractable(on);
}

bool EndingObjectHandler::BeginPress() {
  // Whichever button comes first takes the panel, and presses after it are refused until
  // CancelPress. Callers must stop when this returns false.
  if (pressed_ || paid_ || leaving_) return false;
  pressed_ = true;
  SetButtonsInteractable(false);
  return true;
}

void EndingObjectHandler::CancelPress() {
  // A video callback can arrive after the pay has begun; the buttons must then stay off.
  if (paid_ || leaving_) return;
  pressed_ = false;
  SetButtonsInteractable(true);
}

void EndingObjectHandler::PressVideo(const char* adName, std::function<void()> onPlayed) {
  // Another screen's video still playing: this press would only be refused.
  if (Quilm::AD::IsVideoPending()) return;
  if (!BeginPress()) return;
  // The video may outlast this panel, so its callbacks hold a handle instead of a bare this.
  Engine::Handle<EndingObjectHandler> self = this;
  auto back = [self] {
    if (EndingObjectHandler* h = self.get()) h->CancelPress();
  };
  Quilm::AD::OpenVideo(
      adName,
      [self, onPlayed = std::move(onPlayed)] {
        // The reward runs only if the panel still exists and nothing has been paid meanwhile. The
        // press stays claimed, so onPlayed has to lead on to a payment or release it.
        if (EndingObjectHandler* h = self.get(); h && !h->paid_) onPlayed();
      },
      back, back);
}

void EndingObjectHandler::Pay(int amount) {
  if (paid_) return;
  // Set before anything else happens, so a repeated call cannot pay twice. pressed_ is set too,
  // because Pay can be reached without BeginPress.
  paid_ = true;
  pressed_ = true;
  SetButtonsInteractable(false);
  SetLevelPay(amount);
  if (CoinAnimation* payout = ca3D.get()) {
    // With a payout present, crediting and leading on are left to it, so this returns before the
    // direct credit below.
    payout->SetCoinAnimation(levelPay_, false);
    return;
  }
  // No payout on this screen: credit the pay all the same and lead on.
  Engine::Log::Error("Results: no coin payout on the panel; the pay is credited without coins");
  if (MoneyManager* money = MoneyManager::Instance()) money->AddCash(levelPay_);
  // The pay is already in the balance, so the pending amount is cleared.
  CoinAnimation::LevelCash = 0;
  if (auto* canvas = EndCanvas::instance()) canvas->SetCashText();
  UpdateCash();
}

Engine::Routine EndingObjectHandler::ShowAfter(Engine::Handle<Engine::GameObject> go, float seconds) {
  // Real time keeps the wait running even when the game's time scale is 0.
  co_await Engine::WaitForSecondsRealtime(seconds);
  if (Engine::GameObject* g = go.get()) g->SetActive(true);
}

void EndingObjectHandler::StartNoThanksDelay(Engine::GameObject* noThanks) {
  if (!noThanks) return;
  noThanks->SetActive(false);
  // An inactive component cannot run the coroutine, so the button is shown at once instead of
  // staying hidden.
  if (isActiveAndEnabled()) StartCoroutine(ShowAfter(noThanks, NoThanksDelaySeconds));
  else noThanks->SetActive(true);
}

void EndingObjectHandler::SchedulePlaque(const char* adName, std::function<int()> level) {
  // Only one plaque may be pending; scheduling again replaces the earlier timer.
  plaqueTimer_.Kill();
  Engine::Handle<EndingObjectHandler> self = this;
  plaqueTimer_ = Engine::Tween::DelayedCall(PlaqueDelaySeconds, [self, adName, level = std::move(level)] {
                   if (!self) return;
                   // The level is asked for when the timer fires, not when it is set, so it
                   // reflects the state at that moment.
                   Quilm::AD::OpenPlaqueByLevel(adName, level());
                 }).SetRealTime();
}

void EndingObjectHandler::ShowStandingsIfAsked() {
  UIManager* ui = UIManager::instance();
  // The first row stands for the whole list: its parent is the object that gets shown.
  if (!ui || !ui->openStandings || objects.empty() || !objects[0]) return;
  if (Engine::Transform* parent = objects[0]->transform()->parent()) parent->gameObject()->SetActive(true);
}

void EndingObjectHandler::UnlockKeys() {
  if (Engine::GameObject* keys = keyPanel.get()) keys->SetActive(true);
}

// ---- leading on --------------------------------------------------------------------

void EndingObjectHandler::UpdateCash() {
  // Both the payout's end and the direct credit in Pay may lead here; only the first call starts
  // the departure.
  if (leaving_) return;
  leaving_ = true;
  EndCanvas::PlayedBonus = false;
  if (auto* canvas = EndCanvas::instance()) canvas->SetCashText();
  if (auto* t = cashText.get()) t->text = std::to_string(Balance());
  StartLevelCoroutine();
}

void EndingObjectHandler::StartLevelCoroutine() {
  SetButtonsInteractable(false);
  // A plaque still waiting must not open over the screen that follows.
  plaqueTimer_.Kill();
  Quilm::AD::CloseLoadMsg();
  // The used items cannot change during a race: the start screen's are these.
  if (UnlockManager* unlocks = UnlockManager::instance()) {
    TJ::character = unlocks->GetUsedCharacterSkinIndex();
    TJ::brick = unlocks->GetUsedCollectibleSkinIndex();
    TJ::color = unlocks->GetUsedCharacterColorIndex();
  }
  TJ::StageResult();
  // The delay needs an active component; without one the move happens immediately.
  if (isActiveAndEnabled()) StartCoroutine(LeaveAfter(LeaveDelaySeconds));
  else GoToNextScene();
}

Engine::Routine EndingObjectHandler::LeaveAfter(float seconds) {
  co_await Engine::WaitForSeconds(seconds);
  GoToNextScene();
}

EndingObjectHandler::NextScreen EndingObjectHandler::ChooseNextScreen(bool won) {
  // The order of the tests is the priority. After a win at theme index 0 with 3 keys, the bonus
  // offer comes before the chest room if both canvases have content; an empty canvas falls through
  // to the next test. A loss skips them all.
  if (!won) return NextScreen::PlayAgain;
  UIManager* ui = UIManager::instance();
  if (SaveSystem::CurrentLevelIndexInTheme() == 0 && ui && Shows(ui->preBonusCanvas)) return NextScreen::BonusOffer;
  if (SaveSystem::KeyCount() > 2 && ui && Shows(ui->chestCanvas)) return NextScreen::ChestRoom;
  if (ui && Shows(ui->skinProgressCanvas)) return NextScreen::SkinProgress;
  return NextScreen::NextLevel;
}

void EndingObjectHandler::GoToNextScene() {
  const NextScreen next = ChooseNextScreen(succesfull);
  Engine::Log::Info(Engine::Cat("Results: on to ", NameOf(next)));
  UIManager* ui = UIManager::instance();
  switch (next) {
    case NextScreen::PlayAgain: GameManager::Restart(); return;
    // ui needs no null test in these cases, since ChooseNextScreen picks a canvas screen only when
    // the manager exists.
    case NextScreen::BonusOffer: ui->EndToBonusCanvas(); return;
    case NextScreen::ChestRoom: ui->EndToChestCanvas(); return;
    case NextScreen::SkinProgress: ui->EndToSkinUnlockCanvas(); return;
    case NextScreen::NextLevel: GameManager::LoadNextScene(); return;
  }
}

// Keeps a plaque from opening once the panel has been hidden.
void EndingObjectHandler::OnDisable() { plaqueTimer_.Kill(); }
