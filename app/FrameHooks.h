#pragma once
// Where the windowed runner hands a frame to input and UI drawing.
union SDL_Event;

namespace Engine {
class Window;
}

namespace App {

// After the window opened / before its GL context goes.
void InitUi(Engine::Window& window);
void ShutdownUi();
// Before each frame's events are polled: input state of the last frame is cleared.
void BeginInputFrame();
// Every SDL event of the frame, after the window has seen it.
void HandleInputEvent(const SDL_Event& event);
// Screen size, UI screen and input viewport follow the window's portrait viewport.
void FollowViewport(const Engine::Window& window);
// After the 3D frame, before the swap (and before a screenshot is read back).
void DrawUi(Engine::Window& window);
// The debug overlay's text (empty hides it), drawn by DrawUi over the UI.
void SetOverlayText(const char* text);

}  // namespace App
