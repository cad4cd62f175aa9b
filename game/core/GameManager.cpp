/*
 * Boots the game and asks for scene changes. Start hands GameCtrl the callback OnLoadedGame, which
 * grants the starting coins and requests the remote configuration; OnGetGameParamInfo then
 * rebuilds the parameters, and OnReadyStartGame leaves the boot scene for the saved theme. Later
 * changes raise OnBeforeNewLevel first and then leave a load pending in LevelLoader.
 */
#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/audio/components/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/contracts/GameData.h"
#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/ChannelSdk.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/Platform.h"
#include "game/publisher/PlayerGAHandler.h"
#include "game/publisher/TJ.h"

namespace Zelvan::Core {

using Save::SaveSystem;
using SceneManagement::LevelLoader;

GameParamData& GameManager::gameParam() {
  if (!gameParam_) gameParam_ = std::make_unique<GameParamData>();
  return *gameParam_;
}

void GameManager::Awake() {
  // Every scene starts with game time running: a dialog that paused the last scene
  // (the exit dialog over the loading screen) must not freeze this one.
  Engine::Time::SetTimeScale(1.0f);
  if (instance_) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
  Engine::Application::targetFrameRate = 60;
  Engine::Log::Info(Engine::Cat("SaveSystem.Level = ", SaveSystem::Level()));
  float width = static_cast<float>(std::max(1, Engine::Application::screenWidth));
  // A screen 1440 wide gets 1080 / 1440 * 0.75 = 0.5625; widths up to 1080 are capped at 1 and get
  // 0.75.
  Engine::Application::renderScale = std::min(1.0f, 1080.0f / width) * 0.75f;
  isDebugStatic_ = isDebug && debugAllowed_;
  TJ::GameShowLoading();
}

void GameManager::Start() {
  ADPc::BannerDp = ADPc::BannerDpType::DP_80;
  if (Quilm::GameCtrl::isFirstLoaded()) {
    OnReadyStartGame();
    return;
  }
  Engine::AudioListener::SetPause(!SaveSystem::SoundOn());
  Fx::Taptic::tapticOn = SaveSystem::VibrationOn();
  Quilm::AD::UnRegEventVideoReady(&TJ::VideoButtonShow);
  Quilm::AD::RegEventVideoReady(&TJ::VideoButtonShow, false);
  Quilm::GameCtrl::inst()->LoadGame(&GameManager::OnLoadedGame);
}

void GameManager::OnDestroy() {
  // A surplus copy destroyed by Awake must not clear the pointer to the instance that stays.
  if (instance_.get() == this) instance_ = nullptr;
}

void GameManager::OnLoadedGame() {
  int initCoin = Quilm::GameConfigs::channelConfig().initCoin;
  // With an amount of 0 the flag stays unset, so a later start with a positive amount still pays
  // out.
  if (initCoin > 0 && !Quilm::GameData::GetBool("InitCoinAdded", false)) {
    SaveSystem::Coins(initCoin);  // replaces the balance, once per installation
    Quilm::GameData::SetBool("InitCoinAdded", true);
  }
  Quilm::Platform::GetGameConfigs(&GameManager::OnGetGameParamInfo, 2);
}

void GameManager::OnGetGameParamInfo(bool success) {
  Engine::Log::Info(Engine::Cat("@@@ GameParamInfo (", success ? "True" : "False", ")"));
  // Runs on failure too, so the boot goes on with whatever values the platform gives; a reference
  // taken from gameParam() earlier dangles from here.
  gameParam_ = std::make_unique<GameParamData>();
  OnReadyStartGame();
}

void GameManager::OnReadyStartGame() {
  Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  // Start can also reach this in a level scene, where it must do nothing, or the level would
  // request another load.
  if (!scene || scene->buildIndex() != 0) return;
  // Scene 0 is the boot scene, so themes start at 1: level 4 has theme 4 % 3 = 1 and loads scene
  // 2.
  LevelLoader::LoadLevel(SaveSystem::CurrentThemeIndex() + 1);
  LevelLoader::AllowToScene();
}

void GameManager::StartGame() {
  Engine::Log::Info("GameStared");
  // Comes before Playable is raised, so listeners of the level start run after the rescan.
  if (RescanGrid) RescanGrid();
  PlayerGAHandler::playable = true;
  Playable.Raise();
}

void GameManager::LoadNextScene() {
  OnBeforeNewLevel.Raise();
  LevelLoader::LoadLevel(SaveSystem::CurrentThemeIndex() + 1);
}

void GameManager::LoadBonusScene() {
  OnBeforeNewLevel.Raise();
  LevelLoader::LoadBonusLevel();
}

void GameManager::Restart() {
  OnBeforeNewLevel.Raise();
  Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  LevelLoader::LoadLevel(scene ? scene->buildIndex() : 0);
}

void GameManager::ResetForTests() {
  Playable.Clear();
  OnBeforeNewLevel.Clear();
  isDebugStatic_ = false;
  debugAllowed_ = false;
  gameParam_.reset();
  instance_ = nullptr;
  RescanGrid = nullptr;
}

}  // namespace Zelvan::Core
