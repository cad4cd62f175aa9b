#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/FrameHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/Physics.h"
#include "engine/render/Window.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/publisher/GameCtrl.h"

namespace App {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSceneSamples = 4;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool g_statsShown = false;
// Set while the program starts up (static initialisation): the cold start figure
// of the first frame counts from here.
const Clock::time_point g_processStart = Clock::now();

// F11 or Alt+Enter: fullscreen; Escape: the game's back key; F3: the stats overlay.
void HandleKey(const SDL_KeyboardEvent& key, Engine::Window& window) {
  if (key.repeat) return;
  SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT)))
    window.ToggleFullscreen();
  else if (k == SDLK_ESCAPE) Quilm::GameCtrl::HandleEscapeKey();
  else if (k == SDLK_F3) {
    g_statsShown = !g_statsShown;
    if (!g_statsShown) SetOverlayText("");
  }
}

void PollEvents(Engine::Window& window) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    window.HandleEvent(e);
    if (e.type == SDL_KEYDOWN) HandleKey(e.key, window);
    HandleInputEvent(e);
  }
}

// fps over the last half second, this frame's engine time, and what the device and
// physics world hold. Formatted into a fixed buffer: no allocation per frame.
class StatsOverlay {
 public:
  void Update(double frameSeconds, double engineMs) {
    frames_ += 1;
    elapsed_ += frameSeconds;
    if (elapsed_ >= 0.5) {
      fps_ = frames_ / elapsed_;
      frames_ = 0;
      elapsed_ = 0;
    }
    const Engine::RenderStats& s = Engine::RenderSystem::Get().device().Stats();
    std::snprintf(text_, sizeof text_, "%.0f fps  %.2f ms\ndraws %d (+%d shadow)\ntriangles %d\nbodies %zu", fps_,
                  engineMs, s.drawCalls, s.shadowDrawCalls, s.triangles,
                  Engine::PhysicsSystem::Get().world().ColliderCount());
    SetOverlayText(text_);
  }

 private:
  double fps_ = 0, elapsed_ = 0;
  int frames_ = 0;
  char text_[160] = {};
};

}  // namespace

bool HasDisplay() {
  // Without these SDL would fall back to its offscreen driver and "succeed".
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
  // Left initialised: the window opens next, and quitting here would make SDL connect
  // to the display a second time (about 15 ms of the start-up).
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

int RunWindowed(const Options& o, const std::function<void()>& afterFrame) {
  bool screenshot = !o.screenshot.empty();
  Engine::WindowSettings settings;
  settings.width = 540;
  settings.height = 960;
  settings.resizable = true;
  settings.vsync = !screenshot;  // a screenshot run goes as fast as it can
  std::unique_ptr<Engine::Window> window = Engine::Window::Open(settings);
  if (!window) return kNoWindow;
  // 4x multisampled edges where the driver offers them; without, the game still runs.
  std::unique_ptr<Engine::GlRenderDevice> device = Engine::GlRenderDevice::Create(kSceneSamples);
  if (!device) return kNoWindow;
  Engine::GlRenderDevice* gl = device.get();
  Engine::RenderSystem& rs = Engine::RenderSystem::Get();
  rs.AttachWindow(window.get(), std::move(device));
  InitUi(*window);

  // --seconds counts 60 frames a second, as headless runs do.
  long maxFrames = o.frames ? *o.frames : -1;
  if (o.seconds) {
    long bySeconds = static_cast<long>(*o.seconds * 60.0 + 0.5);
    maxFrames = maxFrames < 0 ? bySeconds : std::min(maxFrames, bySeconds);
  }
  if (maxFrames < 0 && screenshot) maxFrames = 30;
  // Without vsync (Xvfb, some drivers) frames are paced by sleeping.
  bool pace = !screenshot && !window->Vsync();
  int fps = Engine::Application::targetFrameRate > 0 ? Engine::Application::targetFrameRate : 60;
  auto frameBudget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));

  Engine::Runtime& rt = Engine::Runtime::Get();
  int exitCode = 0;
  bool shotWritten = false;
  Clock::time_point last = Clock::now();
  StatsOverlay stats;
  bool sceneShown = false;
  g_statsShown = EnvSet("ZELVAN_STATS");  // shown from the start, as if F3 was pressed
  for (long frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
    BeginInputFrame();
    PollEvents(*window);
    if (window->CloseRequested() || Engine::Application::quitRequested()) break;
    FollowViewport(*window);

    Clock::time_point now = Clock::now();
    // Real seconds; the runtime caps game time at Time::maximumDeltaTime. A
    // screenshot run steps a fixed 1/fps instead, so frame N shows what N frames
    // of play give however slowly the software renderer draws them.
    float dt = screenshot ? 1.0f / static_cast<float>(fps) : std::chrono::duration<float>(now - last).count();
    last = now;
    rt.Frame(dt);
    afterFrame();
    Clock::time_point engineDone = Clock::now();
    if (g_statsShown) stats.Update(dt, std::chrono::duration<double, std::milli>(engineDone - now).count());
    DrawUi(*window);

    bool lastFrame = maxFrames >= 0 && frame + 1 >= maxFrames;
    if (lastFrame && screenshot) {
      shotWritten = window->SavePng(o.screenshot);  // logs why when it cannot
      if (shotWritten) Engine::Log::Info(Engine::Cat("Screenshot of frame ", frame + 1, " written to ", o.screenshot));
    }
    Clock::time_point uiDone = Clock::now();
    window->SwapBuffers();
    if (!sceneShown && rs.device().Stats().drawCalls > 0) {
      sceneShown = true;  // the boot frames before the level draw nothing but the clear
      Engine::Log::Debug(Engine::Cat("First frame of the scene on screen ",
                                     std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count(),
                                     " ms after start (frame ", frame + 1, ")"));
    }
    if (frame == 0) {
      Clock::time_point shown = Clock::now();
      auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
      };
      Engine::Log::Info(Engine::Cat("First frame on screen ", ms(g_processStart, shown), " ms after start"));
      Engine::Log::Debug(Engine::Cat("First frame: set-up ", ms(g_processStart, now), " ms, engine ",
                                     ms(now, engineDone), " ms, UI ", ms(engineDone, uiDone), " ms, swap ",
                                     ms(uiDone, shown), " ms, ", rs.device().Stats().drawCalls, " draws"));
      // Every shader and blit is built now: the window shows at once, and the
      // level, a few frames on, draws without stalling on compilation. The time
      // it takes is not handed to the next frame as game time.
      gl->WarmUp(window->Viewport());
      Engine::Log::Debug(Engine::Cat("GL: shaders built in ", ms(shown, Clock::now()), " ms"));
      last = Clock::now();
    }
    if (lastFrame) break;
    if (pace) std::this_thread::sleep_until(now + frameBudget);
  }
  if (screenshot && !shotWritten) {
    Engine::Log::Error(Engine::Cat("No screenshot written to ", o.screenshot));
    exitCode = 1;
  }
  // The GL device and the UI's textures go while the context is still current.
  ShutdownUi();
  rs.DetachWindow();
  return exitCode;
}

}  // namespace App
