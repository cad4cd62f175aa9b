/*
 * Keeps at most one load pending: LoadLevel shows the loading canvas, then Hold stores the new
 * operation with activation switched off until AllowToScene releases it.
 */
#include "game/core/LevelLoader.h"

#include "engine/core/Log.h"

namespace Zelvan::SceneManagement {

void LevelLoader::ShowLoadingCanvas() {
  if (showLoadingCanvas) showLoadingCanvas();
}

void LevelLoader::Hold(std::shared_ptr<Engine::AsyncOperation> op) {
  // A second request replaces the first instead of queueing behind a load that
  // nobody will ever allow.
  if (sceneLoader && !sceneLoader->isDone()) sceneLoader->Cancel();
  sceneLoader = std::move(op);
  if (sceneLoader) sceneLoader->allowSceneActivation = false;
}

void LevelLoader::LoadLevel(int buildIndex) {
  ShowLoadingCanvas();
  Hold(Engine::SceneManager::LoadSceneAsync(buildIndex));
}

void LevelLoader::LoadLevel(const std::string& sceneName) {
  ShowLoadingCanvas();
  Hold(Engine::SceneManager::LoadSceneAsync(sceneName));
}

void LevelLoader::AllowToScene() {
  if (!sceneLoader) return;
  // Activation is allowed before the pointer is dropped; from then on loadPending is false and a
  // later Hold can no longer cancel this load.
  sceneLoader->allowSceneActivation = true;
  sceneLoader.reset();
}

Engine::Scene* LevelLoader::GetCurrentScene() { return Engine::SceneManager::GetActiveScene(); }

bool LevelLoader::IsBonusScene() {
  Engine::Scene* s = GetCurrentScene();
  return s && s->name() == BonusSceneName;
}

}  // namespace Zelvan::SceneManagement
