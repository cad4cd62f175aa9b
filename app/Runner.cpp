#include "app/Runner.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameRegistry.h"
#include "game/publisher/LocalChannel.h"

namespace App {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool IsPlayableScene(const Engine::Scene* s) {
  return s && ((s->buildIndex() >= 1 && s->buildIndex() <= 3) || s->name() == "BonusScene");
}

}  // namespace

int Run(const Options& o) {
  Engine::LogLevel level;
  if (!Engine::Log::ParseLevel(o.logLevel, level)) {
    std::fprintf(stderr, "zelvan: unknown log level '%s'\n", o.logLevel.c_str());
    return 2;
  }
  Engine::Log::SetLevel(level);
  if (!o.headless) Engine::Log::Info("No window layer in this build yet: running headless");
  if (!o.assetsDir.empty()) Engine::Application::SetAssetsPath(o.assetsDir);
  if (!o.dataDir.empty()) Engine::Application::SetPersistentDataPath(o.dataDir);
  Engine::Random::InitState(o.seed);
  // Headless runs lay out for the reference portrait screen.
  Engine::Application::screenWidth = 1080;
  Engine::Application::screenHeight = 1920;

  auto& channel = Quilm::LocalChannel::Get();
  if (!o.ads.empty()) channel.settings().adsMode = o.ads;
  if (!o.channel.empty()) channel.settings().channel = o.channel;

  Zelvan::RegisterGameTypes();
  if (!Engine::SceneManager::LoadBuildList("scenes/build.json")) {
    Engine::Log::Error("No scene build list; nothing to run");
    return 1;
  }
  Engine::SceneManager::LoadScene(0);

  long maxFrames = -1;
  if (o.frames) maxFrames = *o.frames;
  if (o.seconds) {
    long bySeconds = static_cast<long>(*o.seconds * 60.0 + 0.5);
    maxFrames = maxFrames < 0 ? bySeconds : std::min(maxFrames, bySeconds);
  }
  if (maxFrames < 0) {
    Engine::Log::Info("Headless run without --frames or --seconds: stopping after 600 frames");
    maxFrames = 600;
  }

  Engine::Runtime& rt = Engine::Runtime::Get();
  int64_t startedLoad = -1;
  for (long frame = 0; frame < maxFrames && !Engine::Application::quitRequested(); ++frame) {
    rt.Frame(kFrame);
    Engine::Scene* active = Engine::SceneManager::GetActiveScene();
    if (o.start && IsPlayableScene(active) && startedLoad != rt.sceneLoadCount()) {
      startedLoad = rt.sceneLoadCount();
      Zelvan::Core::GameManager::StartGame();
    }
  }
  Engine::Scene* active = Engine::SceneManager::GetActiveScene();
  Engine::Log::Info(Engine::Cat("Stopped after ", Engine::Time::frameCount(), " frames in scene '",
                                active ? active->name() : "", "'"));
  Engine::Runtime::Reset();
  Engine::PlayerPrefs::Close();
  return 0;
}

}  // namespace App
