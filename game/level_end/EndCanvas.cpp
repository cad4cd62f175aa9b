/*
 * Switches the results panels and keeps the balance text current. Init claims the shared instance,
 * OpenCanvas stores the result before enabling the normal panel, and the handlers are looked up
 * among the children on each call.
 */
#include "game/level_end/EndCanvas.h"

#include <string>

#include "engine/core/Runtime.h"
#include "game/level_end/LossObjectHandler.h"
#include "game/level_end/WinObjectHandler.h"
#include "game/meta/MoneyManager.h"

void EndCanvas::Init() {
  // A later canvas destroys itself and returns before it can overwrite the shared coin icon.
  if (instance_ && instance_.get() != this) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
  CoinImage = coinImage;
}

void EndCanvas::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void EndCanvas::OnEnable() { SetCashText(); }

void EndCanvas::OpenCanvas(bool isBonus, bool winOrLose) {
  if (isBonus) {
    // The bonus path leaves gameResult untouched, so IsWin keeps reporting the last normal result.
    if (auto* p = bonusPanel.get()) p->SetActive(true);
    return;
  }
  gameResult = winOrLose;
  if (auto* p = normalPanel.get()) {
    // The look follows the result when the panel is enabled: re-enable it if it was on.
    if (p->activeSelf()) p->SetActive(false);
    p->SetActive(true);
  }
}

void EndCanvas::SetPanel(bool isBonus) {
  if (auto* p = bonusPanel.get()) p->SetActive(isBonus);
  if (auto* p = normalPanel.get()) p->SetActive(!isBonus);
}

void EndCanvas::ClosePanels() {
  if (auto* p = bonusPanel.get()) p->SetActive(false);
  if (auto* p = normalPanel.get()) p->SetActive(false);
}

void EndCanvas::SetCashText() {
  MoneyManager* money = MoneyManager::Instance();
  // Without a money manager the balance reads 0.
  if (auto* t = mainCashText.get()) t->text = std::to_string(money ? money->cash : 0);
}

WinObjectHandler* EndCanvas::winHandler() const { return GetComponentInChildren<WinObjectHandler>(true); }

LossObjectHandler* EndCanvas::lossHandler() const { return GetComponentInChildren<LossObjectHandler>(true); }
