#pragma once
// The game window over SDL2 with an OpenGL 3.3 core context. The window does not
// pump events: the runner polls SDL and hands every event to HandleEvent (which
// follows resizes) and then to input. Programs without input can call PumpEvents.
//
// Portrait layout: the scene target (Viewport) follows the window, but never gets
// wider than maxAspect (width / height); a wider window shows black bars left and
// right, so the portrait layout of the game and its UI is kept.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {

struct WindowSettings {
  std::string title = "Zelvan";
  int width = 540;
  int height = 960;
  bool vsync = false;
  bool fullscreen = false;
  bool resizable = true;
  float maxAspect = 9.0f / 16.0f;  // 0 lets the target take any shape
};

class Window {
 public:
  // Null, with the reason logged, when there is no video device or no GL 3.3.
  static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Where the scene goes: the whole drawable, or a centred portrait part of it.
  RenderTarget Viewport() const;

  // Follows resize and close events of this window; true when the event was one.
  bool HandleEvent(const SDL_Event& event);
  // Polls every pending event, handling window events and dropping the rest.
  // False once the window was asked to close. For programs that read no input.
  bool PumpEvents();
  bool CloseRequested() const { return closeRequested_; }

  bool SetVsync(bool on);
  bool Vsync() const { return vsync_; }
  void SetFullscreen(bool on);
  bool IsFullscreen() const { return fullscreen_; }
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetTitle(const std::string& title);

  void SwapBuffers();
  // Reads the back buffer (call after drawing, before SwapBuffers) as RGBA8, the
  // bottom row first as GL stores it.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  // Saves the back buffer as a PNG, top row first. False (logged) on failure.
  bool SavePng(const std::string& path) const;

  // For the UI backend and the input layer.
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }
  uint32_t windowId() const { return windowId_; }

 private:
  Window() = default;
  void RefreshSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t windowId_ = 0;
  int width_ = 0, height_ = 0;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // to return to from fullscreen
  float maxAspect_ = 0;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool closeRequested_ = false;
};

}  // namespace Engine
