#include "game/level_end/EndCanvas.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/bricks/ColorPalette.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/util/TextTables.h"

void EndCanvas::Init() {
  if (instance_ && instance_.get() != this) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void EndCanvas::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void EndCanvas::OpenCanvas(bool isBonus, bool winOrLose) {
  if (isBonus) {
    if (auto* p = bonusPanel.get()) p->SetActive(true);
    return;
  }
  gameResult = winOrLose;
  if (auto* p = normalPanel.get()) p->SetActive(true);
}

void EndCanvas::SetPanel(bool isBonus) {
  if (auto* p = bonusPanel.get()) p->SetActive(isBonus);
  if (auto* p = normalPanel.get()) p->SetActive(!isBonus);
}

void EndCanvas::ClosePanels() {
  if (auto* p = bonusPanel.get()) p->SetActive(false);
  if (auto* p = normalPanel.get()) p->SetActive(false);
}

void EndCanvas::SetTexts(bool succesfull, const Zelvan::Controllers::UI::Standings& standings, int playerIndex) {
  using Zelvan::Controllers::UI::WinLoseController;
  gameResult = succesfull;
  if (auto* t = bannerText.get()) {
    t->text = succesfull ? ML::end::victory.Get() : ML::end::fail.Get();
    t->color = succesfull ? winColor : failColor;
  }
  // The colours by place come from the ranked characters the standings were made of.
  auto colorOf = [](int place) {
    const auto& order = WinLoseController::characters;
    size_t i = static_cast<size_t>(place - 1);
    if (i >= order.size() || !order[i]) return Engine::Color::white();
    auto* s = order[i]->GetComponent<ColorSelector>();
    return s ? s->Color() : Engine::Color::white();
  };
  size_t row = 0;
  for (const auto& [place, name] : standings) {
    if (row >= objects.size()) break;
    StandingObject* o = objects[row++].get();
    if (!o) continue;
    o->gameObject()->SetActive(true);
    o->SetPlayerStanding(std::to_string(place));
    o->SetPlayerName(name);
    o->SetPlayerColor(colorOf(place));
    o->CheckPlayer(place == playerIndex);
  }
  for (; row < objects.size(); ++row)
    if (StandingObject* o = objects[row].get()) o->gameObject()->SetActive(false);
  if (auto* t = continueText.get()) t->text = succesfull ? ML::end::reward.Get() : ML::end::tryAgain.Get();
}

void EndCanvas::Continue() {
  if (continued_) return;  // one scene change per results screen
  continued_ = true;
  if (gameResult) Zelvan::Core::GameManager::LoadNextScene();
  else Zelvan::Core::GameManager::Restart();
}
