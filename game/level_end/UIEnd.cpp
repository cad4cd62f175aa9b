/*
 * Fills the joint win and loss panel and turns one of its buttons into a payment. SetTexts picks
 * the widgets for the result, then writes the standings, the pay and the balance, so it has to run
 * before a button is used. No thanks pays at once, while collect and skip go through WaitFor,
 * which keeps waiting_ set until OnRewarded, OnVideoEnded or OnDisable clears it with StopWaiting.
 */
#include "game/level_end/UIEnd.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Taptic.h"
#include "game/level_end/LevelEndBehaviourBase.h"
#include "game/publisher/AdEventHandler.h"
#include "game/publisher/AdManager.h"
#include "game/publisher/TJ.h"
#include "game/ui/UIManager.h"
#include "game/util/TextTables.h"

namespace Zelvan::UI {

using Controllers::UI::WinLoseController;
using Entity::Environment::LevelEnd::LevelEndBehaviourBase;
using Save::SaveSystem;

namespace {

void SetText(const Engine::Handle<Engine::Text>& t, const std::string& value) {
  if (Engine::Text* text = t.get()) text->text = value;
}

void Show(const Engine::Handle<Engine::GameObject>& go, bool on) {
  if (Engine::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

int UIEnd::OlderFirstPlacePay(int basePay, int level, int lastIndex, int variant) {
  // pay x level / 3 x 0.5 is pay x level / 6; truncated with the pay added.
  const int64_t inner = static_cast<int64_t>(basePay) + static_cast<int64_t>(basePay) * level / 6;
  // With pay 50, level 4, lastIndex 3 and variant 2, inner is 50 + 200 / 6 = 83 and the result is
  // 3 x 83 / 6 = 41; with another variant it is 249. A lastIndex of 0 or less counts as 1.
  const int64_t pay = std::max(1, lastIndex) * inner / (variant == 2 ? 6 : 1);
  return static_cast<int>(std::clamp<int64_t>(pay, INT32_MIN, INT32_MAX));
}

int UIEnd::PlaceOnePay(int basePay) const {
  return OlderFirstPlacePay(basePay, SaveSystem::Level(), LevelEndBehaviourBase::lastIndex(), SaveSystem::NewGame());
}

void UIEnd::SetTexts(bool won, const Standings& standings, int index) {
  UnlockKeys();
  // won_ keeps the result the panel was opened with, while succesfull can still turn true later
  // through a rewarded skip.
  won_ = won;
  succesfull = won;
  playerIndex = index;
  Show(winBanner, won);
  Show(failBanner, !won);
  Show(winCollectButton, won);
  Show(winNoThanksButton, won);
  Show(loseCollectButton, !won);
  Show(loseSkipButton, !won);
  Show(loseNoThanksButton, !won);
  if (Engine::Image* s = sun.get()) s->color = won ? winColor : failColor;
  SetText(endText, won ? ML::end::victory.Get() : ML::end::fail.Get());
  SetText(wowText, ML::end::rewardX2.Get());
  if (won) {
    // The saved level counts from 0, so a saved 4 is shown as 5. A caption without the marker is
    // used as it stands.
    std::string caption = ML::end::levelX.Get();
    if (size_t at = caption.find("{0}"); at != std::string::npos)
      caption.replace(at, 3, std::to_string(SaveSystem::Level() + 1));
    SetText(levelText, caption);
  }

  UIManager* ui = UIManager::instance();
  // With open standings a lost player counts as fourth whatever the real place was, and both
  // FillStandings and LossRowPay work with that 4.
  if (!won && ui && ui->openStandings) playerIndex = 4;
  FillStandings(standings, playerIndex);
  // BuildStandings makes a fourth entry only for a player below third place. The map is sorted by
  // place, so its last entry is then the player's.
  if (!won && standings.size() > 3 && objects.size() > 3)
    if (StandingObject* fourth = objects[3].get()) {
      fourth->gameObject()->SetActive(true);
      fourth->SetPlayerName(std::prev(standings.end())->second);
      fourth->SetPlayerStanding("");
      fourth->CheckPlayer(true);
      const int pay = LossRowPay(playerIndex);
      fourth->SetPlayerCash(pay);
      cashToUseInAnimation = fourth->GetCashText();
      // Stored before the doubled texts are built, so the collect offer shows twice the pay
      // written in this row.
      SetLevelPay(pay);
    }
  const std::string doubled = std::to_string(static_cast<long long>(levelPay()) * 2);
  SetText(winCollectText, doubled);
  SetText(loseCollectText, doubled);
  SetText(cashText, std::to_string(Balance()));
  StartNoThanksDelay((won ? winNoThanksButton : loseNoThanksButton).get());
  Core::SoundManager::PlaySound(won ? Core::SoundType::Win : Core::SoundType::Fail);
}

void UIEnd::WaitFor(Waiting what, const char* placement) {
  if (!BeginPress()) return;
  waiting_ = what;
  // The handlers are in place before the video is requested, so an event raised during that
  // request is not missed.
  AdEventHandler::OnRewardedVideoEnded.Subscribe(this, &UIEnd::OnVideoEnded);
  if (what == Waiting::Skip) AdEventHandler::OnSkipLevelEvent.Subscribe(this, &UIEnd::OnRewarded);
  else AdEventHandler::OnEndLevelWinningsEvent.Subscribe(this, &UIEnd::OnRewarded);
  AdManager::ShowRewardedVideo(placement);
}

// Drops both reward handlers whichever one was added, so callers need not know what was being
// waited for.
void UIEnd::StopWaiting() {
  AdEventHandler::OnRewardedVideoEnded.Unsubscribe(this, &UIEnd::OnVideoEnded);
  AdEventHandler::OnSkipLevelEvent.Unsubscribe(this, &UIEnd::OnRewarded);
  AdEventHandler::OnEndLevelWinningsEvent.Unsubscribe(this, &UIEnd::OnRewarded);
  waiting_ = Waiting::None;
}

void UIEnd::OnRewarded() {
  // Copied first because StopWaiting resets it to None. Once the wait is over, a video-ended event
  // that follows the reward no longer gives the buttons back.
  const Waiting what = waiting_;
  StopWaiting();
  if (what == Waiting::None || paid()) return;
  Fx::Taptic::Light();
  fromReward = true;
  if (what == Waiting::Collect) {
    TJ::multiReward = true;
    Pay(levelPay() * 2);
    return;
  }
  // A skip is a success everywhere, as on the current panels.
  TJ::skip = true;
  succesfull = true;
  WinLoseController::IsSuccessful = true;
  // GameEndHandle advances the saved level only after a win, so a skipped loss takes that step
  // here.
  SaveSystem::Level(SaveSystem::Level() + 1);
  Pay(levelPay());
}

void UIEnd::OnVideoEnded() {
  // Ended without its reward: the buttons come back.
  if (waiting_ == Waiting::None) return;
  StopWaiting();
  CancelPress();
}

void UIEnd::OnCollect() { WaitFor(Waiting::Collect, EndLevelWinnings); }
// Limited to a lost result: a won level is advanced by GameEndHandle, and a skip would move it a
// second time.
void UIEnd::OnSkip() {
  if (!won_) WaitFor(Waiting::Skip, SkipLevel);
}

void UIEnd::OnNoThanks() {
  if (!BeginPress()) return;
  Fx::Taptic::Light();
  fromReward = false;
  Pay(levelPay());
}

void UIEnd::OpenSkinProgressLater() { StartCoroutine(SkinProgressAfter(SkinProgressDelaySeconds)); }

Engine::Routine UIEnd::SkinProgressAfter(float seconds) {
  co_await Engine::WaitForSeconds(seconds);
  // Looked up after the wait, so a manager that was replaced in the meantime is not used.
  UIManager* ui = UIManager::instance();
  Engine::GameObject* skin = ui ? ui->skinProgressCanvas.get() : nullptr;
  if (skin && skin->transform()->childCount() > 0) ui->EndToSkinUnlockCanvas();
  else Core::GameManager::LoadNextScene();
}

void UIEnd::CollectButtons(std::vector<Engine::Selectable*>& out) const {
  // Hands out the buttons of both results, hidden ones too; missing objects and objects without a
  // Button are passed over.
  for (const auto* h :
       {&winCollectButton, &winNoThanksButton, &loseCollectButton, &loseSkipButton, &loseNoThanksButton})
    if (Engine::GameObject* go = h->get())
      if (auto* b = go->GetComponent<Engine::Button>()) out.push_back(b);
}

void UIEnd::OnDisable() {
  // Without this, a video that ends later would still call into the disabled panel.
  StopWaiting();
  EndingObjectHandler::OnDisable();
}

}  // namespace Zelvan::UI
