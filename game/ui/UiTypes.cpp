#include "game/ui/UiTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/core/LevelLoader.h"
#include "game/ui/LevelCaption.h"
#include "game/ui/LoadingScreenScene.h"
#include "game/ui/UIManager.h"

namespace Zelvan::UI {

namespace {
// Every scene change goes through these three, in this order.
void ShowLoadingCanvas() {
  if (UIManager* ui = UIManager::instance()) {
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
  Registry::Register<UIManager>("UIManager")
      .Field("startCanvas", &UIManager::startCanvas)
      .Field("gameCanvas", &UIManager::gameCanvas)
      .Field("addSpeedCanvas", &UIManager::addSpeedCanvas)
      .Field("endCanvas", &UIManager::endCanvas)
      .Field("settingsCanvas", &UIManager::settingsCanvas)
      .Field("firstToPlaneCanvas", &UIManager::firstToPlaneCanvas)
      .Field("shopCanvas", &UIManager::shopCanvas)
      .Field("skinProgressCanvas", &UIManager::skinProgressCanvas)
      .Field("preBonusCanvas", &UIManager::preBonusCanvas)
      .Field("chestCanvas", &UIManager::chestCanvas)
      .Field("reviveCanvas", &UIManager::reviveCanvas)
      .Field("loadingCanvas", &UIManager::loadingCanvas)
      .Field("exitCanvas", &UIManager::exitCanvas);
  SceneManagement::LevelLoader::showLoadingCanvas = &ShowLoadingCanvas;
  Engine::ResetRegistry::Add("UI.LoadingScreenScene", Engine::ResetScope::Process, &LoadingScreenScene::ResetForTests);
}

}  // namespace Zelvan::UI
