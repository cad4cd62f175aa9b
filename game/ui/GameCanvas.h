#pragma once
// The in-game canvas: the joystick, the level caption, the key panel and the pause
// overlay. One per scene.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class GamePause;

class GameCanvas : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::GameObject> keyPanel;
  Engine::Handle<GamePause> gamePause;
  Engine::Handle<Engine::GameObject> guideBuildBridge;

  static GameCanvas* instance() { return instance_.get(); }
  void OpenKeyPanel();
  void CloseKeyPanel();

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline Engine::Handle<GameCanvas> instance_;
};
