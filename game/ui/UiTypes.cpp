/*
 * Connects the screens to the rest of the program: RegisterTypes registers the component types,
 * gives the level loader a function that shows the loading canvas and adds two process-wide
 * resets.
 */
#include "game/ui/UiTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/core/LevelLoader.h"
#include "game/ui/LevelCaption.h"
#include "game/ui/LoadingScreenScene.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiScreenTypes.h"

namespace Zelvan::UI {

namespace {
// Every scene change goes through these three, in this order.
void ShowLoadingCanvas() {
  if (UIManager* ui = UIManager::instance()) {
    // Each call turns one source canvas off and the loading canvas on, so together they clear the
    // chest, end and skin canvases whichever was open.
    ui->ChestToLoadingCanvas();
    ui->EndToLoadingCanvas();
    ui->SkinToLoadingCanvas();
  }
}
}  // namespace

void RegisterTypes() {
  using Engine::Registry;
  Registry::Register<LoadingScreenScene>("LoadingScreenScene");
  Registry::Register<LevelCaption>("Zelvan.UI.LevelCaption").Field("label", &LevelCaption::label);
  RegisterScreenTypes();
  SceneManagement::LevelLoader::showLoadingCanvas = &ShowLoadingCanvas;
  Engine::ResetRegistry::Add("UI.LoadingScreenScene", Engine::ResetScope::Process, &LoadingScreenScene::ResetForTests);
  Engine::ResetRegistry::Add("UI.Screens", Engine::ResetScope::Process, &ResetScreensForTests);
}

}  // namespace Zelvan::UI
