/*
 * Fills the won-level panel and pays its reward. Both buttons end in Pay: collect gets there from
 * the video's callback with twice levelPay(), no thanks directly with the plain amount. Each sets
 * fromReward before paying, which records the way that was taken.
 */
#include "game/level_end/WinObjectHandler.h"

#include <string>

#include "game/core/SaveSystem.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/AdNames.h"
#include "game/publisher/TJ.h"
#include "game/util/TextTables.h"

using Zelvan::Save::SaveSystem;

namespace {

void SetText(const Engine::Handle<Engine::Text>& t, const std::string& value) {
  if (Engine::Text* text = t.get()) text->text = value;
}

// Puts the number in place of the first "{0}", whose length is the 3 in the replace call. A text
// without the marker comes back unchanged.
std::string LevelCaption(int finishedLevelFrom1) {
  std::string s = ML::end::levelX.Get();
  size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(finishedLevelFrom1));
  return s;
}

}  // namespace

void WinObjectHandler::SetTexts(bool won, const Standings& standings, int index) {
  UnlockKeys();
  playerIndex = index;
  succesfull = won;
  if (auto* banner = victoryBanner.get()) banner->alpha = 1;

  FillStandings(standings, index);
  SetText(winCollectText, std::to_string(static_cast<long long>(levelPay()) * 2));

  SetText(cashText, std::to_string(Balance()));
  SetText(victoryBannerText, ML::end::victory.Get());
  SetText(rvText, ML::end::rewardX2.Get());
  SetText(levelText, LevelCaption(SaveSystem::Level() + 1));  // before the saved level advances
  SetText(noThanksText, ML::end::reward.Get());

  // Readiness is asked once, as the panel opens; this code does not show the button later if a
  // video becomes ready.
  if (auto* collect = winCollectButton.get())
    collect->SetActive(Quilm::AD::IsVideoReady(Quilm::AdNames::Video_DoubleReward, true));
  StartNoThanksDelay(winNoThanksButton.get());
  ShowStandingsIfAsked();

  Zelvan::Core::SoundManager::PlaySound(Zelvan::Core::SoundType::Win);
  Quilm::AD::OpenLoadMsg(0.7f, true);
  TJ::StageSucc();
  // Read when it fires: by then the saved level has advanced past the finished one.
  SchedulePlaque(Quilm::AdNames::Plaque_LevelWin, [] { return SaveSystem::Level(); });
}

void WinObjectHandler::OnCollect() {
  // The callback holds the payment, so pressing the button alone pays nothing. The amount matches
  // the doubled number that SetTexts wrote on the panel.
  PressVideo(Quilm::AdNames::Video_DoubleReward, [this] {
    Zelvan::Fx::Taptic::Light();
    fromReward = true;
    TJ::multiReward = true;
    Pay(levelPay() * 2);
  });
}

void WinObjectHandler::OnNoThanks() {
  // A press that BeginPress refuses has no effect, neither feedback nor payment.
  if (!BeginPress()) return;
  Zelvan::Fx::Taptic::Light();
  fromReward = false;
  Pay(levelPay());
}

void WinObjectHandler::CollectButtons(std::vector<Engine::Selectable*>& out) const {
  // Hidden buttons are included; an unassigned object or one without a Button is left out.
  for (const auto* h : {&winCollectButton, &winNoThanksButton})
    if (Engine::GameObject* go = h->get())
      if (auto* b = go->GetComponent<Engine::Button>()) out.push_back(b);
}
