#pragma once
// Asynchronous scene loads whose activation waits until it is allowed (by the boot
// sequence at once, or by the loading screen after its delay).
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace Zelvan::SceneManagement {

class LevelLoader {
 public:
  static constexpr const char* BonusSceneName = "BonusScene";
  static void LoadLevel(int buildIndex);
  static void LoadLevel(const std::string& sceneName);
  static void LoadBonusLevel() { LoadLevel(std::string(BonusSceneName)); }
  // Lets the pending load activate; nothing when none is pending.
  static void AllowToScene();
  static Engine::Scene* GetCurrentScene();
  static bool IsBonusScene();
  static bool loadPending() { return static_cast<bool>(sceneLoader); }
  // Switches the screens to the loading canvas; set by the ui, which sits above core.
  static inline void (*showLoadingCanvas)() = nullptr;

 private:
  static void ShowLoadingCanvas();
  static void Hold(std::shared_ptr<Engine::AsyncOperation> op);
  static inline std::shared_ptr<Engine::AsyncOperation> sceneLoader;
};

}  // namespace Zelvan::SceneManagement
