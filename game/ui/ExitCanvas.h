#pragma once
// The exit confirmation. While it is up game time stands still; Cancel gives back
// the time scale it found.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class ExitCanvas : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Text> title, txtBtnExit, txtBtnCancel;
  float timeScale = 1;  // the time scale to restore

  void Exit();
  void Cancel();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};
