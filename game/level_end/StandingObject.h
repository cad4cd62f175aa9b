#pragma once
// One row of the standings on the results: place, name, pay, and a highlight on the
// player's own row.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class StandingObject : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Text> playerName, playerStanding, cashText;
  int cash = 0;
  Engine::Handle<Engine::GameObject> playerObj;
  Engine::Handle<Engine::Image> standingImage;

  bool IsPlayer() const { return isPlayer_; }
  void Awake() override;
  void SetPlayerName(const std::string& name);
  void SetPlayerStanding(const std::string& standing);
  void SetPlayerCash(int i);
  void CheckPlayer(bool isPlayer);
  // The name's colour: the character's, so a row reads as its racer.
  void SetPlayerColor(Engine::Color c);
  int ReturnCash() const { return cash; }
  Engine::Text* GetCashText() const { return cashText.get(); }

 private:
  bool isPlayer_ = false;
};
