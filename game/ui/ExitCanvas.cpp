/*
 * Stops game time when the exit dialog is enabled, then either quits the application or puts the
 * earlier time scale back and asks the UI manager to close the dialog.
 */
#include "game/ui/ExitCanvas.h"

#include "engine/core/Time.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/ChannelSdk.h"
#include "game/ui/LocalizerExtention.h"
#include "game/util/TextTables.h"
#include "game/ui/UIManager.h"

using Zelvan::Translation::LocalizerExtention;

void ExitCanvas::Awake() {
  LocalizerExtention::Text(title.get(), ML::exitWin::title);
  LocalizerExtention::Text(txtBtnExit.get(), ML::exitWin::exit);
  LocalizerExtention::Text(txtBtnCancel.get(), ML::exitWin::cancel);
}

void ExitCanvas::OnEnable() {
  // Read before the zero is written: a dialog opened at scale 0.5 gives back 0.5.
  timeScale = Engine::Time::timeScale();
  Engine::Time::SetTimeScale(0);
  Quilm::AD::OpenLoadMsg(1, true);
  Quilm::AD::OpenPlaque("exit_game");
}

void ExitCanvas::OnDisable() { Quilm::AD::CloseLoadMsg(); }

void ExitCanvas::Exit() { ToolManager::ApplicationExit(); }

void ExitCanvas::Cancel() {
  Zelvan::Fx::Taptic::Light();
  // OnDisable leaves the time scale alone, so it is restored here, before the dialog is toggled
  // off.
  Engine::Time::SetTimeScale(timeScale);
  timeScale = 1;
  if (UIManager* ui = UIManager::instance()) ui->ExitCanvasToggle(false);
}
