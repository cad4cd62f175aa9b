/*
 * Puts the engine and the game's class-wide state back to a fresh start around each test, and
 * gives tests the steps to boot, start and inspect a level. SetUp resets first, then registers the
 * game types, then loads the build list that BootToLevel takes its scenes from. SimulateRestart
 * resets without registering, so a test that loads scenes afterwards registers the types itself.
 */
#include "tests/game/GameFixture.h"

#include <filesystem>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/ai/TargetFinder.h"
#include "game/core/GameManager.h"
#include "game/ui/UIStart.h"

namespace TestSupport {

void GameTest::SetUp() {
  EngineTest::SetUp();
  Engine::PlayerPrefs::Close();
  Engine::ResetRegistry::ResetProcess();
  Zelvan::RegisterGameTypes();
  ASSERT_TRUE(Engine::SceneManager::LoadBuildList("scenes/build.json"));
}

void GameTest::TearDown() {
  Engine::Runtime::Reset();
  Engine::ResetRegistry::ResetProcess();
  Engine::PlayerPrefs::Close();
  EngineTest::TearDown();
}

void GameTest::SimulateRestart() {
  Engine::Runtime::Reset();
  Engine::PlayerPrefs::Close();
  Engine::ResetRegistry::ResetProcess();
}

bool GameTest::BootToLevel(int maxFrames) {
  Engine::SceneManager::LoadScene(0);
  return rt().RunUntil(
      [] {
        auto* s = Engine::SceneManager::GetActiveScene();
        // Scene 0 is the boot scene, so a higher index means a level has taken over.
        return s && s->buildIndex() > 0;
      },
      maxFrames);
}

void GameTest::StartLevel() {
  if (Zelvan::UI::UIStart* start = Zelvan::UI::UIStart::instance()) start->StartGame();
  else Zelvan::Core::GameManager::StartGame();
}

void GameTest::HoldOpponents() {
  for (auto* f : Engine::Runtime::FindObjectsOfType<Zelvan::Utility::TargetFinder>()) f->SetEnabled(false);
}

void GameTest::UseAssetCopy() {
  // Must be read before UsePrivateAssets, which changes the assets folder.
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
