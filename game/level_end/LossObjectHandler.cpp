/*
 * Fills the lost-level panel and turns its three buttons into payments. SetTexts has to run before
 * any press: it unlocks the buttons, clears the skip flag and, when there is a fourth row, sets
 * the level pay that the handlers read later. The two video buttons hand their work to PressVideo
 * as a callback, while no thanks goes through BeginPress, and all three finish in Pay. Skipping
 * also rewrites the result and the saved level on the way.
 */
#include "game/level_end/LossObjectHandler.h"

#include <iterator>
#include <string>

#include "game/core/SaveSystem.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/AdNames.h"
#include "game/publisher/TJ.h"
#include "game/ui/UIManager.h"
#include "game/util/TextTables.h"

using Zelvan::Controllers::UI::WinLoseController;
using Zelvan::Save::SaveSystem;

namespace {

void SetText(const Engine::Handle<Engine::Text>& t, const std::string& value) {
  if (Engine::Text* text = t.get()) text->text = value;
}

}  // namespace

void LossObjectHandler::SetTexts(bool won, const Standings& standings, int index) {
  UnlockKeys();
  playerIndex = index;
  succesfull = won;
  skipped_ = false;
  if (auto* banner = failBanner.get()) banner->alpha = 1;
  SetText(failBannerText, ML::end::fail.Get());
  SetText(loseRvText, ML::end::rewardX2.Get());
  SetText(loseSkipStageText, ML::end::skipStage.Get());
  SetText(noThanksText, ML::end::reward.Get());

  // Eliminated, or the revive offer asked for the standings: paid as place 4.
  UIManager* ui = UIManager::instance();
  const bool asked = ui && ui->openStandings;
  if (asked) playerIndex = 4;

  FillStandings(standings, playerIndex);

  // Both sizes are checked because the standings and the row objects are separate lists, and
  // objects[3] needs at least four rows. The name comes from the last standings entry, whatever
  // its key. This runs after FillStandings, so what is written here is what the fourth row ends up
  // with.
  if (standings.size() > 3 && objects.size() > 3) {
    if (StandingObject* fourth = objects[3].get()) {
      const std::string& name = std::prev(standings.end())->second;
      fourth->gameObject()->SetActive(true);
      fourth->SetPlayerName(name);
      fourth->SetPlayerStanding("");
      fourth->CheckPlayer(true);
      const int pay = LossRowPay(playerIndex);
      fourth->SetPlayerCash(pay);
      fourth->transform()->SetLocalScale({1, 1, 1});
      cashToUseInAnimation = fourth->GetCashText();
      // The amount shown on the row is also stored as the level pay, so the buttons pay what the
      // player was shown.
      SetLevelPay(pay);
    }
  }

  if (auto* collect = loseCollectButton.get())
    collect->SetActive(Quilm::AD::IsVideoReady(Quilm::AdNames::Video_DoubleReward, true));
  if (auto* skip = loseSkipButton.get())
    skip->SetActive(Quilm::AD::IsVideoReady(Quilm::AdNames::Video_SkipStage, true));
  // Read after SetLevelPay above: when the fourth row shows 50, this offer reads 100.
  SetText(loseCollectText, std::to_string(static_cast<long long>(levelPay()) * 2));

  StartNoThanksDelay(loseNoThanksButton.get());
  SetText(cashText, std::to_string(Balance()));
  ShowStandingsIfAsked();

  Zelvan::Core::SoundManager::PlaySound(Zelvan::Core::SoundType::Fail);
  Quilm::AD::OpenLoadMsg(0.7f, true);
  TJ::StageFail();
  // The level number is passed as a function, so it is read when that function is called and not
  // while the panel is being filled. A saved level of 4 gives 5.
  SchedulePlaque(Quilm::AdNames::Plaque_LevelFail, [] { return SaveSystem::Level() + 1; });
}

void LossObjectHandler::OnCollect() {
  // The callback reads the level pay when it runs, and sets the reward flags before Pay so that
  // they are already in place for whatever the payment starts.
  PressVideo(Quilm::AdNames::Video_DoubleReward, [this] {
    Zelvan::Fx::Taptic::Light();
    fromReward = true;
    TJ::multiReward = true;
    Pay(levelPay() * 2);
  });
}

void LossObjectHandler::OnSkip() {
  PressVideo(Quilm::AdNames::Video_SkipStage, [this] {
    Zelvan::Fx::Taptic::Light();
    fromReward = true;
    TJ::skip = true;
    // A skip is a success everywhere: the next scene, the saved level and the result
    // later screens read.
    succesfull = true;
    // The flags, the shared result and the saved level all change before Pay, so anything the
    // payment leads to already sees a won level. The pay itself stays single, unlike collect.
    skipped_ = true;
    WinLoseController::IsSuccessful = true;
    SaveSystem::Level(SaveSystem::Level() + 1);
    Pay(levelPay());
  });
}

void LossObjectHandler::OnNoThanks() {
  // A refused press stops here, before the taptic and the payment.
  if (!BeginPress()) return;
  Zelvan::Fx::Taptic::Light();
  fromReward = false;
  Pay(levelPay());
}

// Appends in the order collect, skip, no thanks. A missing object or one without a Button is left
// out, so callers can't count on three entries; hidden buttons are not filtered.
void LossObjectHandler::CollectButtons(std::vector<Engine::Selectable*>& out) const {
  for (const auto* h : {&loseCollectButton, &loseSkipButton, &loseNoThanksButton})
    if (Engine::GameObject* go = h->get())
      if (auto* b = go->GetComponent<Engine::Button>()) out.push_back(b);
}
