#pragma once
// The lost-level panel: the failure banner, the standings (the player on the fourth
// row from place 4 on), collect x2 and skip level through rewarded videos (each shown
// only when its video is ready) and no thanks after its delay. A skipped level
// counts as won: the saved level advances and the next scene is chosen as after a win.
#include "engine/ui/Canvas.h"
#include "game/level_end/EndingObjectHandler.h"

class LossObjectHandler : public EndingObjectHandler {
 public:
  static constexpr const char* kTypeName = "LossObjectHandler";

  Engine::Handle<Engine::CanvasGroup> failBanner;
  Engine::Handle<Engine::Text> failBannerText;
  Engine::Handle<Engine::GameObject> loseCollectButton, loseSkipButton, loseNoThanksButton;
  Engine::Handle<Engine::Text> loseCollectText, loseRvText, loseSkipStageText;
  Engine::Handle<Engine::Text> noThanksText;

  void SetTexts(bool succesfull, const Standings& standings, int playerIndex) override;
  // The buttons.
  void OnCollect();
  void OnSkip();
  void OnNoThanks();

  bool skipped() const { return skipped_; }

 protected:
  void CollectButtons(std::vector<Engine::Selectable*>& out) const override;

 private:
  bool skipped_ = false;
};
