/*
 * Puts three component types into the registry under their text names and connects the core to its
 * users: LevelSetup gets a function that reads the saved progress, and ResetRegistry gets two
 * process-scope resets.
 */
#include "game/core/CoreTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/contracts/LevelSetup.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
#include "game/core/SaveSystem.h"

namespace Zelvan::Core {

namespace {
LevelSetup CurrentLevelSetup(bool withRemoteParameters) {
  LevelSetup setup;
  setup.level = Save::SaveSystem::Level();
  setup.themeIndex = Save::SaveSystem::CurrentThemeIndex();
  // Without the flag, useStagePre keeps LevelSetup's own default and gameParam() is not called, so
  // reading just the level and theme does not build the parameters.
  if (withRemoteParameters) setup.useStagePre = GameManager::gameParam().useStagePre();
  return setup;
}
}  // namespace

void RegisterTypes() {
  using Engine::Registry;
  using Engine::ResetRegistry;
  using Engine::ResetScope;
  Registry::Register<GameManager>("Zelvan.Core.GameManager").Field("isDebug", &GameManager::isDebug);
  Registry::Register<GamePause>("GamePause").Method("SetPause", &GamePause::SetPauseCall);
  Registry::Register<ActionSchduler>("Zelvan.Core.ActionSchduler");
  LevelSetup::source = &CurrentLevelSetup;
  ResetRegistry::Add("Core.GameManager", ResetScope::Process, &GameManager::ResetForTests);
  ResetRegistry::Add("Core.SaveSystem", ResetScope::Process, &Save::SaveSystem::ResetForTests);
}

}  // namespace Zelvan::Core
