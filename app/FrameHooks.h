#pragma once
// Where the windowed runner hands a frame to input and UI drawing. Each hook is a
// no-op until its layer exists in the build.
union SDL_Event;

namespace Engine {
class Window;
}

namespace App {

// Before each frame's events are polled: input state of the last frame is cleared.
void BeginInputFrame();
// Every SDL event of the frame, after the window has seen it.
void HandleInputEvent(const SDL_Event& event);
// After the 3D frame, before the swap (and before a screenshot is read back).
void DrawUi(Engine::Window& window);

}  // namespace App
