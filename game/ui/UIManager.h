#pragma once
// One per level and bonus scene: switches its screen-space canvases on and off.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class UIManager : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::GameObject> startCanvas, gameCanvas, addSpeedCanvas, endCanvas, settingsCanvas,
      firstToPlaneCanvas, shopCanvas, skinProgressCanvas, preBonusCanvas, chestCanvas, reviveCanvas, loadingCanvas,
      exitCanvas;
  bool openStandings = false;

  static UIManager* instance() { return instance_.get(); }

  // Every scene change goes through these three, in this order.
  void ChestToLoadingCanvas() { Switch(chestCanvas, loadingCanvas); }
  void EndToLoadingCanvas() { Switch(endCanvas, loadingCanvas); }
  void SkinToLoadingCanvas() { Switch(skinProgressCanvas, loadingCanvas); }

  void Awake() override;
  void OnDestroy() override;

 private:
  static void Switch(const Engine::Handle<Engine::GameObject>& off, const Engine::Handle<Engine::GameObject>& on);
  static inline Engine::Handle<UIManager> instance_;
};
