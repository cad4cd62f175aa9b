#pragma once
// The spine of the game: the boot sequence, the level start event and every scene
// change. Static state survives scene changes; each scene has its own instance.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/GameParamData.h"

namespace Zelvan::Core {

class GameManager : public Engine::Behaviour {
 public:
  // Authored per scene; counts only in a run started with --debug (AllowDebug), so
  // the shipped game never opens the diagnostics to a player.
  bool isDebug = true;

  static GameManager* Instance() { return instance_.get(); }
  static inline Engine::Event<> Playable;          // the level start
  static inline Engine::Event<> OnBeforeNewLevel;  // just before a scene change we ask for
  static inline bool UseNickName = false;
  static bool IsDebug() { return isDebugStatic_; }
  static void IsDebug(bool v) { isDebugStatic_ = v; }
  static void AllowDebug(bool allowed) { debugAllowed_ = allowed; }
  // The remote parameters; readers take it each time, it is replaced after the fetch.
  static GameParamData& gameParam();

  static void StartGame();
  static void LoadNextScene();
  static void LoadBonusScene();
  static void Restart();
  static void OnReadyStartGame();

  // Called on the path-finding grid when the level starts; set by the AI layer.
  static inline std::function<void()> RescanGrid;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A new process, as far as this class is concerned (tests).
  static void ResetForTests();

 private:
  static void OnLoadedGame();
  static void OnGetGameParamInfo(bool success);
  static inline Engine::Handle<GameManager> instance_;
  static inline bool isDebugStatic_ = false;
  static inline bool debugAllowed_ = false;
  static inline std::unique_ptr<GameParamData> gameParam_;
};

}  // namespace Zelvan::Core
