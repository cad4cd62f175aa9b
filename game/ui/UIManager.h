#pragma once
// One per level and bonus scene: switches its screen-space canvases on and off.
// Every transition switches the named canvases off, then on; canvases of screens
// that are not built yet are authored empty, so the transitions are real.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class FloatTipCanvas;

class UIManager : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::GameObject> startCanvas, gameCanvas, addSpeedCanvas, endCanvas, settingsCanvas,
      firstToPlaneCanvas, shopCanvas, skinProgressCanvas, preBonusCanvas, chestCanvas, reviveCanvas, loadingCanvas,
      exitCanvas;
  Engine::Handle<Engine::GameObject> testToolCanvas;  // the diagnostics panel's holder
  Engine::Handle<FloatTipCanvas> floatTipCanvas;
  bool openStandings = false;

  static UIManager* instance() { return instance_.get(); }

  // Raised by whoever ends the player's race before the results (elimination, the
  // revive offer's refusal); the manager then opens the results on their standings.
  static inline Engine::Event<> OnPlayerEliminated;
  static inline Engine::Event<> OnReviveOpenStandings;
  // Background music of the race (the sound Part hooks these).
  static inline Engine::Event<> OnMusicStart;
  static inline Engine::Event<> OnMusicStop;

  void StartToShopCanvas();
  void ShopToStartCanvas() { Switch(shopCanvas, startCanvas); }
  void StartToGameCanvas();
  void GameToEndCanvas();
  void GameToReviveCanvas();
  void ReviveToGameCanvas();
  void ReviveToEndCanvas();
  void EndToSkinUnlockCanvas() { Switch(endCanvas, skinProgressCanvas); }
  void EndToBonusCanvas() { Switch(endCanvas, preBonusCanvas); }
  void EndToChestCanvas() { Switch(endCanvas, chestCanvas); }
  void BonusToSkinCanvas() { Switch(preBonusCanvas, skinProgressCanvas); }
  // Every scene change goes through these three, in this order.
  void ChestToLoadingCanvas() { Switch(chestCanvas, loadingCanvas); }
  void EndToLoadingCanvas() { Switch(endCanvas, loadingCanvas); }
  void SkinToLoadingCanvas() { Switch(skinProgressCanvas, loadingCanvas); }
  void ShowTestTool() { Switch(settingsCanvas, testToolCanvas); }

  void SettingsCanvasToggle(bool open);
  void ExitCanvasToggle(bool open);
  void FirstToPlaneCanvasToggle(bool open);
  void AddSpeedCanvasToggle(bool open);
  // For authored button calls: 1 opens, 0 closes.
  void SettingsCanvasToggleCall(int open) { SettingsCanvasToggle(open != 0); }
  void ExitCanvasToggleCall(int open) { ExitCanvasToggle(open != 0); }
  void FirstToPlaneCanvasToggleCall(int open) { FirstToPlaneCanvasToggle(open != 0); }
  void AddSpeedCanvasToggleCall(int open) { AddSpeedCanvasToggle(open != 0); }

  void ShowFloatTip(const std::string& msg, float delayHide);
  void OpenStandings() { openStandings = true; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  static bool IsActive(const Engine::Handle<Engine::GameObject>& canvas);

 private:
  static void Switch(const Engine::Handle<Engine::GameObject>& off, const Engine::Handle<Engine::GameObject>& on);
  // The back key leaves the shop first; elsewhere it asks whether to quit.
  void OnEscape() {
    if (IsActive(shopCanvas)) ShopToStartCanvas();
    else ExitCanvasToggle(true);
  }
  void OnOpenStandings() { OpenStandings(); }
  static inline Engine::Handle<UIManager> instance_;
};
