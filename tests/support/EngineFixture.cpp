#include "tests/support/EngineFixture.h"

#include "engine/core/Random.h"
#include "engine/services/Services.h"

namespace TestSupport {

void EngineTest::SetUp() {
  savedAssets_ = Engine::Application::assetsPath();
  // The services a run starts, the same way the runner does (headless: no sound device).
  Engine::StartServices();
  // A fresh process as far as the engine knows: objects, clock and every state kept
  // in the reset registry.
  Engine::Runtime::Reset();
  Engine::Time::SetTimeScale(1.0f);
  Engine::Random::InitState(1);
  Engine::Application::SetPersistentDataPath((temp.path() / "data").string());
}

void EngineTest::TearDown() {
  Engine::Runtime::Reset();
  Engine::Application::SetAssetsPath(savedAssets_);
}

void EngineTest::UsePrivateAssets() {
  if (privateAssets_) return;
  privateAssets_ = true;
  Engine::Application::SetAssetsPath((temp.path() / "assets").string());
}

void EngineTest::WriteAsset(const std::string& relativePath, const std::string& text) {
  UsePrivateAssets();
  WriteFile(temp.path() / "assets" / relativePath, text);
}

}  // namespace TestSupport
