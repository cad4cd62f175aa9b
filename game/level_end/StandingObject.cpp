/*
 * Writes one standings row into its widgets. A setter whose widget is not assigned skips the
 * display, but the cash and the player flag are stored regardless, so IsPlayer and ReturnCash
 * still answer correctly.
 */
#include "game/level_end/StandingObject.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

// Puts the cash already held by the row, 0 by default, on its label.
void StandingObject::Awake() { SetPlayerCash(cash); }

void StandingObject::SetPlayerName(const std::string& name) {
  if (auto* t = playerName.get()) t->text = name;
}

void StandingObject::SetPlayerStanding(const std::string& standing) {
  if (auto* t = playerStanding.get()) t->text = standing;
}

void StandingObject::SetPlayerCash(int i) {
  cash = i;
  if (auto* t = cashText.get()) t->text = std::to_string(i);
}

void StandingObject::CheckPlayer(bool isPlayer) {
  if (auto* go = playerObj.get()) go->SetActive(isPlayer);
  isPlayer_ = isPlayer;
}

void StandingObject::SetPlayerColor(Engine::Color c) {
  if (auto* t = playerName.get()) t->color = c;
}
