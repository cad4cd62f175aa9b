#include "game/core/GameRegistry.h"

#include "engine/core/RegistryFields.h"
#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/PlayerGAHandler.h"
#include "game/ui/LoadingScreenScene.h"
#include "game/ui/UIManager.h"

namespace Zelvan {

void RegisterGameTypes() {
  using Engine::Registry;
  Registry::Register<Core::GameManager>("Zelvan.Core.GameManager").Field("isDebug", &Core::GameManager::isDebug);
  Registry::Register<GamePause>("GamePause").Method("OnPointerDown", &GamePause::OnPointerDown);
  Registry::Register<Quilm::GameCtrl>("Quilm.GameCtrl");
  Registry::Register<PlayerGAHandler>("PlayerGAHandler");
  Registry::Register<LoadingScreenScene>("LoadingScreenScene");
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
}

}  // namespace Zelvan
