#pragma once
// The results canvas: a scene singleton with a normal panel (the won and lost
// looks and their handlers) and a bonus panel. It holds the balance text with its
// coin icon, which the payout flies coins into, and tells the payout which of its
// handlers paid (IPayoutResult).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/contracts/ICashReceiver.h"
#include "game/ui/InitialisedCanvas.h"

class WinObjectHandler;
class LossObjectHandler;

class EndCanvas : public Engine::Behaviour, public Zelvan::UI::InitialisedCanvas, public IPayoutResult {
 public:
  static constexpr const char* kTypeName = "EndCanvas";

  // Cleared when a normal payout ends.
  static inline bool PlayedBonus = false;
  // The coin icon, for other screens that fly coins to the balance.
  static inline Engine::Handle<Engine::RectTransform> CoinImage;

  bool gameResult = false;  // the normal panel's look: true = won
  Engine::Handle<Engine::RectTransform> coinImage;
  Engine::Handle<Engine::Text> mainCashText;
  Engine::Handle<Engine::GameObject> bonusPanel, normalPanel;

  static EndCanvas* instance() { return instance_.get(); }
  // Called by the UI manager when it is created: the first canvas becomes the one.
  void Init() override;
  void OpenCanvas(bool isBonus, bool winOrLose);
  void SetPanel(bool isBonus);
  void ClosePanels();
  void SetCashText();
  // The panel handlers, found among the children, inactive ones included.
  WinObjectHandler* winHandler() const;
  LossObjectHandler* lossHandler() const;

  // The payout's end goes to the handler of the look shown: a skipped level was
  // shown and paid by the loss panel, which then leads on as after a win.
  bool IsWin() const override { return gameResult; }

  void OnEnable() override;
  void OnDestroy() override;

 private:
  static inline Engine::Handle<EndCanvas> instance_;
};
