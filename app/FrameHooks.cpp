#include "app/FrameHooks.h"

namespace App {

// Input::BeginFrame() goes here once engine/input lands.
void BeginInputFrame() {}

// Input::HandleSdlEvent(event) goes here once engine/input lands.
void HandleInputEvent(const SDL_Event& /*event*/) {}

// UiRenderer::Draw after the 3D frame goes here once engine/ui's drawing lands.
void DrawUi(Engine::Window& /*window*/) {}

}  // namespace App
