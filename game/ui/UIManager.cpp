/*
 * Switches the level's screen-space canvases through one live manager, kept in instance_ and
 * reached by other code through UIManager::instance(). Awake claims that slot and a second manager
 * destroys itself there, so OnEnable subscribes only the holder. Apart from GameToReviveCanvas,
 * the transitions go through Switch, which accepts unset canvases; some also raise music events,
 * report the stage start or hide player names. The eliminated and revive events only set
 * openStandings, which Awake clears again for each new manager.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/TJ.h"
#include "game/ui/FloatTipCanvas.h"
#include "game/ui/InitialisedCanvas.h"
#include "game/ui/PlayerCanvasHandler.h"

void UIManager::Awake() {
  if (instance_) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
  openStandings = false;
  if (Engine::GameObject* end = endCanvas.get())
    if (auto* canvas = end->GetComponent<Zelvan::UI::InitialisedCanvas>()) canvas->Init();
}

void UIManager::OnDestroy() {
  // Only the holder clears the slot; otherwise a duplicate being destroyed would unregister the
  // live manager.
  if (instance_.get() == this) instance_ = nullptr;
}

void UIManager::OnEnable() {
  if (instance_.get() != this) return;  // a second manager, on its way out
  Quilm::GameCtrl::OnEscapeKey.Subscribe(this, &UIManager::OnEscape);
  OnPlayerEliminated.Subscribe(this, &UIManager::OnOpenStandings);
  OnReviveOpenStandings.Subscribe(this, &UIManager::OnOpenStandings);
}

void UIManager::OnDisable() {
  Quilm::GameCtrl::OnEscapeKey.Unsubscribe(this, &UIManager::OnEscape);
  OnPlayerEliminated.Unsubscribe(this, &UIManager::OnOpenStandings);
  OnReviveOpenStandings.Unsubscribe(this, &UIManager::OnOpenStandings);
}

// An unset or destroyed canvas counts as inactive. Only the canvas's own flag is read, so an
// inactive parent makes no difference.
bool UIManager::IsActive(const Engine::Handle<Engine::GameObject>& canvas) {
  const Engine::GameObject* go = canvas.get();
  return go && go->activeSelf();
}

// Each side is handled on its own: with one handle empty, the other canvas is still switched.
// Nothing checks that off was showing, so on appears whatever the current screen is; callers that
// care test IsActive first.
void UIManager::Switch(const Engine::Handle<Engine::GameObject>& off, const Engine::Handle<Engine::GameObject>& on) {
  if (Engine::GameObject* go = off.get()) go->SetActive(false);
  if (Engine::GameObject* go = on.get()) go->SetActive(true);
}

void UIManager::StartToShopCanvas() {
  Zelvan::Fx::Taptic::Light();
  Switch(startCanvas, shopCanvas);
}

void UIManager::StartToGameCanvas() {
  Switch(startCanvas, gameCanvas);
  OnMusicStart.Raise();
  TJ::StageStart(Zelvan::SceneManagement::LevelLoader::IsBonusScene(), Zelvan::Save::SaveSystem::Level());
}

void UIManager::GameToEndCanvas() {
  if (!IsActive(gameCanvas)) return;  // the race's end reached twice: the first call did it all
  Switch(gameCanvas, endCanvas);
  OnMusicStop.Raise();
  Zelvan::UI::PlayerCanvasHandler::HidePlayerNames();
}

void UIManager::GameToReviveCanvas() {
  // Here the new canvas comes on before the old one goes off, the reverse of Switch, so code run
  // by this activation still finds the game canvas on.
  if (Engine::GameObject* go = reviveCanvas.get()) go->SetActive(true);
  if (Engine::GameObject* go = gameCanvas.get()) go->SetActive(false);
}

void UIManager::ReviveToGameCanvas() {
  Switch(reviveCanvas, gameCanvas);
  OnMusicStart.Raise();
}

void UIManager::ReviveToEndCanvas() {
  // The results open from here only while the revive offer is showing, so a repeated call does
  // nothing.
  if (!IsActive(reviveCanvas)) return;
  Switch(reviveCanvas, endCanvas);
}

void UIManager::SettingsCanvasToggle(bool open) {
  if (open) {
    Zelvan::Fx::Taptic::Light();
    if (Engine::GameObject* go = settingsCanvas.get()) go->SetActive(true);
    // Each opening calls HideHutui and each closing RestoreHutui; the exit dialog keeps the same
    // pairing.
    Quilm::AD::HideHutui(true);
  } else {
    if (Engine::GameObject* go = settingsCanvas.get()) go->SetActive(false);
    Quilm::AD::RestoreHutui();
  }
}

void UIManager::ExitCanvasToggle(bool open) {
  if (open) {
    // A paused game or an exit dialog already open: the back key is refused.
    if (Engine::Time::timeScale() <= 0) return;
    Zelvan::Fx::Taptic::Light();
    if (Engine::GameObject* go = exitCanvas.get()) go->SetActive(true);
    Quilm::AD::HideHutui(true);
  } else {
    // The time scale is tested only for opening, so the dialog can still be closed while the game
    // is paused.
    if (Engine::GameObject* go = exitCanvas.get()) go->SetActive(false);
    Quilm::AD::RestoreHutui();
  }
}

void UIManager::FirstToPlaneCanvasToggle(bool open) {
  if (open) Zelvan::Fx::Taptic::Light();
  if (Engine::GameObject* go = firstToPlaneCanvas.get()) go->SetActive(open);
}

void UIManager::AddSpeedCanvasToggle(bool open) {
  if (open) Zelvan::Fx::Taptic::Light();
  if (Engine::GameObject* go = addSpeedCanvas.get()) go->SetActive(open);
}

void UIManager::ShowFloatTip(const std::string& msg, float delayHide) {
  FloatTipCanvas* tips = floatTipCanvas.get();
  if (!tips) return;
  // The tip's object is switched on before ShowTip, so the tip is started on an active object.
  tips->gameObject()->SetActive(true);
  tips->ShowTip(msg, delayHide);
}

void UIManager::Update() {
  if (!Zelvan::Core::GameManager::IsDebug()) return;
  // Three fingers, the third just down: the diagnostics panel opens or closes.
  if (Engine::Input::touchCount() >= 3 && Engine::Input::GetTouch(2).phase == Engine::TouchPhase::Began) {
    // Began marks the frame of the touch, so the panel flips once per press and not on each frame
    // the fingers rest.
    if (Engine::GameObject* go = testToolCanvas.get()) go->SetActive(!go->activeSelf());
  }
}
