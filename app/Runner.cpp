#include "app/Runner.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/WindowLoop.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/audio/components/AudioService.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/haptics/HapticsService.h"
#include "engine/ui/Joystick.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/GameTypes.h"
#include "game/fx/Taptic.h"
#include "game/meta/ShopCanvas.h"
#include "game/level_end/FinishRehearsal.h"
#include "game/level_end/WinLoseController.h"
#include "game/publisher/LocalChannel.h"
#include "game/util/LanguageText.h"
#include "game/level_end/WinLoseController.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIStart.h"

namespace App {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kShowAfterFrames = 10;

// Starts the level through the start screen's own control when there is one, so the
// canvases switch as a tap would switch them.
void StartLevel() {
  if (Zelvan::UI::UIStart* start = Zelvan::UI::UIStart::instance()) start->StartGame();
  else Zelvan::Core::GameManager::StartGame();
}

void ShowScreen(const std::string& screen) {
  UIManager* ui = UIManager::instance();
  if (screen == "game") StartLevel();
  else if (screen == "won" || screen == "lost") {
    StartLevel();
    Zelvan::Controllers::UI::WinLoseController::OnLevelEnd(screen == "won");
  } else if (ui && screen == "settings") ui->SettingsCanvasToggle(true);
  else if (ui && screen == "exit") ui->ExitCanvasToggle(true);
  else if (ui && screen.rfind("shop", 0) == 0) {
    ui->StartToShopCanvas();
    ShopCanvas* shop = Engine::Runtime::FindObjectOfType<ShopCanvas>();
    if (shop && screen == "shop-blocks") shop->OpenCollectiblePanel();
    if (shop && screen == "shop-colors") shop->OpenColorPanel();
  }
}

bool IsPlayableScene(const Engine::Scene* s) {
  return s && ((s->buildIndex() >= 1 && s->buildIndex() <= 3) || s->name() == "BonusScene");
}

// Fixed 1/60 s frames as fast as they go, so runs repeat exactly.
void RunHeadless(const Options& o, const std::function<void()>& afterFrame) {
  long maxFrames = -1;
  if (o.frames) maxFrames = *o.frames;
  if (o.seconds) {
    long bySeconds = static_cast<long>(*o.seconds * 60.0 + 0.5);
    maxFrames = maxFrames < 0 ? bySeconds : std::min(maxFrames, bySeconds);
  }
  if (maxFrames < 0 && o.autoplay && o.levels) maxFrames = std::numeric_limits<long>::max();  // until the last level
  if (maxFrames < 0) {
    Engine::Log::Info("Headless run without --frames or --seconds: stopping after 600 frames");
    maxFrames = 600;
  }
  // Nothing is drawn: culling and batching run only when something watches them.
  Engine::RenderSystem::Get().SetSkipUnobservedWork(true);
  Engine::Runtime& rt = Engine::Runtime::Get();
  for (long frame = 0; frame < maxFrames && !Engine::Application::quitRequested(); ++frame) {
    rt.Frame(kFrame);
    afterFrame();
  }
}

}  // namespace

int Run(const Options& o) {
  Engine::LogLevel level;
  if (!Engine::Log::ParseLevel(o.logLevel, level)) {
    std::fprintf(stderr, "zelvan: unknown log level '%s'\n", o.logLevel.c_str());
    return 2;
  }
  Engine::Log::SetLevel(level);
  if (!o.assetsDir.empty()) Engine::Application::SetAssetsPath(o.assetsDir);
  if (!o.dataDir.empty()) Engine::Application::SetPersistentDataPath(o.dataDir);
  Engine::Random::InitState(o.seed);
  // Headless runs lay out for the reference portrait screen; the window loop
  // follows the window's drawable size instead.
  Engine::Application::screenWidth = 1080;
  Engine::Application::screenHeight = 1920;

  bool windowed = !o.headless;
  if (windowed && !HasDisplay()) {
    Engine::Log::Info("No display: running headless");
    windowed = false;
    if (!o.screenshot.empty()) {
      Engine::Log::Error("--screenshot needs a display");
      return 1;
    }
  }

  // Sound goes to a device only in a window; headless runs keep a silent mixer.
  Engine::ServiceOptions services;
  services.soundDevice = windowed;
  Engine::StartServices(services);
  Zelvan::Fx::Taptic::device = [](Zelvan::Fx::TapticStrength s) {
    Engine::HapticsService::Get().device().Impulse(static_cast<Engine::HapticImpulse>(static_cast<int>(s)));
  };

  using Zelvan::Translation::Localizer;
  if (!o.lang.empty())
    Localizer::SetOverride(o.lang == "en" ? Localizer::Language::English : Localizer::Language::Chinese);
  Zelvan::Core::GameManager::AllowDebug(o.debug);

  auto& channel = Quilm::LocalChannel::Get();
  if (!o.ads.empty()) channel.SetAdsMode(o.ads);
  if (!o.channel.empty()) channel.settings().channel = o.channel;

  // Headless too: scenes with renderers load, and cull against the null device.
  Engine::RegisterRenderTypes();
  Engine::RegisterAudioTypes();
  Zelvan::RegisterGameTypes();
  if (!Engine::SceneManager::LoadBuildList("scenes/build.json")) {
    Engine::Log::Error("No scene build list; nothing to run");
    return 1;
  }
  Engine::SceneManager::LoadScene(0);

  Engine::Runtime& rt = Engine::Runtime::Get();
  int64_t startedLoad = -1;
  int framesShown = 0;
  Engine::Handle<Engine::Joystick> stick;
  std::unique_ptr<Autoplay> autoplay;
  if (o.autoplay) autoplay = std::make_unique<Autoplay>(o);
  auto afterFrame = [&] {
    if (autoplay) {
      autoplay->AfterFrame();  // it taps the start screen itself
      return;
    }
    Engine::Scene* active = Engine::SceneManager::GetActiveScene();
    if (!IsPlayableScene(active)) return;
    if (startedLoad != rt.sceneLoadCount()) {
      startedLoad = rt.sceneLoadCount();
      framesShown = 0;
      if (o.start) {
        StartLevel();
        if (o.rehearseFinish) {
          auto* go = Engine::GameObject::Create("FinishRehearsal");
          go->AddComponent<Zelvan::Entity::Environment::LevelEnd::FinishRehearsal>()->Place();
        }
      }
    }
    // A screen asked for opens once the camera has settled on the level.
    if (++framesShown == kShowAfterFrames && !o.show.empty()) ShowScreen(o.show);
    // Held from the start that --start gave this level.
    if (o.stick) {
      if (!stick) stick = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
      if (stick) stick->SetInputForTests({o.stick->first, o.stick->second});
    }
  };

  int exitCode = 0;
  if (windowed) {
    exitCode = RunWindowed(o, afterFrame);
    if (exitCode == kNoWindow) {  // logged by the window layer; nothing has run yet
      if (!o.screenshot.empty()) {
        Engine::Log::Error("--screenshot needs a window, and none could be opened");
        Engine::PlayerPrefs::Close();
        return 1;
      }
      Engine::Log::Info("No window: running headless");
      exitCode = 0;
      windowed = false;
    }
  }
  if (!windowed) RunHeadless(o, afterFrame);

  Engine::Scene* active = Engine::SceneManager::GetActiveScene();
  Engine::Log::Info(Engine::Cat("Stopped after ", Engine::Time::frameCount(), " frames in scene '",
                                active ? active->name() : "", "'"));
  if (autoplay) Engine::Log::Info(Engine::Cat("Autoplay finished ", autoplay->levelsFinished(), " levels"));
  autoplay.reset();
  Engine::Runtime::Reset();
  Zelvan::Fx::Taptic::device = nullptr;
  Engine::AudioService::Get().system().Shutdown();  // closes the device; the service stays
  Engine::PlayerPrefs::Close();
  return exitCode;
}

}  // namespace App
