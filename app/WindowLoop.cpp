#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/FrameHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Window.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/publisher/GameCtrl.h"

namespace App {
namespace {

using Clock = std::chrono::steady_clock;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// F11 or Alt+Enter: fullscreen; Escape: the game's back key.
void HandleKey(const SDL_KeyboardEvent& key, Engine::Window& window) {
  if (key.repeat) return;
  SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT)))
    window.ToggleFullscreen();
  else if (k == SDLK_ESCAPE)
    Quilm::GameCtrl::HandleEscapeKey();
}

void PollEvents(Engine::Window& window) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    window.HandleEvent(e);
    if (e.type == SDL_KEYDOWN) HandleKey(e.key, window);
    HandleInputEvent(e);
  }
}

}  // namespace

bool HasDisplay() {
  // Without these SDL would fall back to its offscreen driver and "succeed".
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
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
  std::unique_ptr<Engine::GlRenderDevice> device = Engine::GlRenderDevice::Create();
  if (!device) return kNoWindow;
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
  for (long frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
    BeginInputFrame();
    PollEvents(*window);
    if (window->CloseRequested() || Engine::Application::quitRequested()) break;
    FollowViewport(*window);

    Clock::time_point now = Clock::now();
    // Real seconds; the runtime caps game time at Time::maximumDeltaTime.
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    rt.Frame(dt);
    afterFrame();
    DrawUi(*window);

    bool lastFrame = maxFrames >= 0 && frame + 1 >= maxFrames;
    if (lastFrame && screenshot) {
      shotWritten = window->SavePng(o.screenshot);  // logs why when it cannot
      if (shotWritten) Engine::Log::Info(Engine::Cat("Screenshot of frame ", frame + 1, " written to ", o.screenshot));
    }
    window->SwapBuffers();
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
