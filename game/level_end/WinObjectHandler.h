#pragma once
// The won-level panel: the victory banner, the level number, the standings with the
// player's pay, collect x2 through a rewarded video (shown only when one is ready)
// and no thanks, which appears after its delay and pays the plain amount.
#include "engine/ui/Canvas.h"
#include "game/level_end/EndingObjectHandler.h"

class WinObjectHandler : public EndingObjectHandler {
 public:
  static constexpr const char* kTypeName = "WinObjectHandler";

  Engine::Handle<Engine::GameObject> winCollectButton, winNoThanksButton;
  Engine::Handle<Engine::CanvasGroup> victoryBanner;
  Engine::Handle<Engine::Text> victoryBannerText, levelText, rvText, winCollectText;
  Engine::Handle<Engine::Text> noThanksText;

  void SetTexts(bool succesfull, const Standings& standings, int playerIndex) override;
  // The buttons.
  void OnCollect();
  void OnNoThanks();

 protected:
  void CollectButtons(std::vector<Engine::Selectable*>& out) const override;
};
