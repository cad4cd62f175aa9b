#include "game/core/CoreTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
#include "game/core/SaveSystem.h"

namespace Zelvan::Core {

void RegisterTypes() {
  using Engine::Registry;
  using Engine::ResetRegistry;
  using Engine::ResetScope;
  Registry::Register<GameManager>("Zelvan.Core.GameManager").Field("isDebug", &GameManager::isDebug);
  Registry::Register<GamePause>("GamePause").Method("OnPointerDown", &GamePause::OnPointerDown);
  Registry::Register<ActionSchduler>("Zelvan.Core.ActionSchduler");
  ResetRegistry::Add("Core.GameManager", ResetScope::Process, &GameManager::ResetForTests);
  ResetRegistry::Add("Core.SaveSystem", ResetScope::Process, &Save::SaveSystem::ResetForTests);
}

}  // namespace Zelvan::Core
