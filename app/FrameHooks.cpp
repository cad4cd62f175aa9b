/*
 * Passes each windowed frame's input, viewport and UI drawing on to the engine, around one UI
 * renderer held in g_ui. InitUi fills g_ui and ShutdownUi empties it; in between, DrawUi and
 * SetOverlayText use it, and both do nothing while it is null.
 */
#include "app/FrameHooks.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/render/components/Camera.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/UiRenderer.h"

namespace App {
namespace {
std::unique_ptr<Engine::UiRenderer> g_ui;
}

void InitUi(Engine::Window& window) {
  g_ui = std::make_unique<Engine::UiRenderer>();
  if (!g_ui->Init(window.sdlWindow(), window.glContext())) g_ui.reset();  // logged; the game runs without UI drawing
}

void ShutdownUi() {
  // Reached only by a renderer whose Init succeeded, since InitUi drops a failed one.
  if (g_ui) g_ui->Shutdown();
  g_ui.reset();
}

void BeginInputFrame() { Engine::Input::BeginFrame(); }

void HandleInputEvent(const SDL_Event& event) { Engine::Input::HandleSdlEvent(event); }

// Runs after the events are polled and before the engine frame, so a resize seen in this frame
// already counts for its layout.
void FollowViewport(const Engine::Window& window) {
  auto vp = window.Viewport();
  Engine::Application::screenWidth = vp.width;
  Engine::Application::screenHeight = vp.height;
  Engine::UiSystem::Get().SetScreenSize(vp.width, vp.height);
  Engine::Input::SetViewport(vp.x, vp.y, vp.width, vp.height);
}

void DrawUi(Engine::Window& window) {
  if (!g_ui) return;
  // World-space canvases (the name tags, the podium's numbers) are projected with the scene's camera.
  if (Engine::Camera* cam = Engine::Camera::main())
    Engine::UiSystem::Get().SetWorldCamera(cam->projectionMatrix() * cam->worldToCameraMatrix());
  else Engine::UiSystem::Get().ClearWorldCamera();
  auto vp = window.Viewport();
  g_ui->Draw(vp.x, vp.y, vp.width, vp.height, window.Width(), window.Height());
}

void SetOverlayText(const char* text) {
  if (g_ui) g_ui->SetOverlayText(text);
}

}  // namespace App
