#pragma once
// The results canvas. Its coins, multiplied rewards and skips grow here; for now
// its normal panel shows the result, the standings (place, name, colour) and a
// continue button that takes the scene change: the next level after a win, the
// same level again after a loss.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/level_end/StandingObject.h"
#include "game/level_end/WinLoseController.h"

#include "engine/ui/Text.h"
#include "game/ui/InitialisedCanvas.h"

class EndCanvas : public Engine::Behaviour, public Zelvan::UI::InitialisedCanvas {
 public:
  Engine::Handle<Engine::GameObject> bonusPanel, normalPanel;
  std::vector<Engine::Handle<StandingObject>> objects;  // row k shows place k + 1
  Engine::Handle<Engine::Text> bannerText, continueText;
  Engine::Color winColor{1.0f, 0.78f, 0.2f, 1}, failColor{0.85f, 0.3f, 0.3f, 1};
  bool gameResult = false;

  static EndCanvas* instance() { return instance_.get(); }
  // Called by the UI manager when it is created: the first canvas becomes the one.
  void Init() override;
  void OpenCanvas(bool isBonus, bool winOrLose);
  void SetPanel(bool isBonus);
  void ClosePanels();
  void SetTexts(bool succesfull, const Zelvan::Controllers::UI::Standings& standings, int playerIndex);
  // The continue button.
  void Continue();
  void OnDestroy() override;

 private:
  static inline Engine::Handle<EndCanvas> instance_;
  bool continued_ = false;
};
