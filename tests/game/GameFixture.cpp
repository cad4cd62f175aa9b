#include "tests/game/GameFixture.h"

#include <filesystem>

#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameRegistry.h"
#include "game/core/SaveSystem.h"
#include "game/publisher/AD.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/LocalChannel.h"
#include "game/publisher/Platform.h"
#include "game/publisher/TJ.h"
#include "game/ui/LoadingScreenScene.h"

namespace TestSupport {

namespace {
void ResetGameStatics() {
  Zelvan::Core::GameManager::ResetForTests();
  Zelvan::Save::SaveSystem::ResetForTests();
  Quilm::GameCtrl::ResetForTests();
  Quilm::Platform::ResetForTests();
  Quilm::AD::ResetForTests();
  Quilm::LocalChannel::Get().Reset();
  TJ::haveGameLoadingTJ = TJ::haveGameHomeTJ = false;
  LoadingScreenScene::ResetForTests();
}
}  // namespace

void GameTest::SetUp() {
  EngineTest::SetUp();
  Engine::PlayerPrefs::Close();
  ResetGameStatics();
  Zelvan::RegisterGameTypes();
  ASSERT_TRUE(Engine::SceneManager::LoadBuildList("scenes/build.json"));
}

void GameTest::TearDown() {
  Engine::Runtime::Reset();
  ResetGameStatics();
  Engine::PlayerPrefs::Close();
  EngineTest::TearDown();
}

void GameTest::SimulateRestart() {
  Engine::Runtime::Reset();
  Engine::PlayerPrefs::Close();
  ResetGameStatics();
}

bool GameTest::BootToLevel(int maxFrames) {
  Engine::SceneManager::LoadScene(0);
  return rt().RunUntil([] {
    auto* s = Engine::SceneManager::GetActiveScene();
    return s && s->buildIndex() > 0;
  }, maxFrames);
}

void GameTest::UseAssetCopy() {
  std::filesystem::path source = Engine::Application::assetsPath();
  UsePrivateAssets();
  std::filesystem::copy(source, temp.path() / "assets",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

std::string GameTest::activeSceneName() const {
  auto* s = Engine::SceneManager::GetActiveScene();
  return s ? s->name() : "";
}

int GameTest::activeBuildIndex() const {
  auto* s = Engine::SceneManager::GetActiveScene();
  return s ? s->buildIndex() : -1;
}

}  // namespace TestSupport
