#pragma once
// Draws the UI into the current GL framebuffer through Dear ImGui's draw lists and
// its OpenGL 3 backend, after the 3D scene. The geometry comes from the UI system
// (laid out and built on the CPU); this class only uploads the font atlas and sprite
// textures and hands the triangles to the backend.
//
// Runner use, with the window's GL context current:
//   UiRenderer ui;  ui.Init(window.sdlWindow(), window.glContext());
//   each frame, after the 3D pass:  ui.Draw(viewport.x, viewport.y, viewport.width,
//                                            viewport.height, window.Width(), window.Height());
//   before the context goes:        ui.Shutdown();
#include <cstdint>
#include <memory>

struct SDL_Window;

namespace Engine {

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // False, with the reason logged, when the GL backend cannot start.
  bool Init(SDL_Window* window, void* glContext);
  void Shutdown();
  bool initialized() const;

  // The UI fills the whole framebuffer.
  void Draw(int screenWidth, int screenHeight);
  // The UI fills a viewport (pixels from the bottom-left) of a framebuffer; the UI
  // system's screen size follows the viewport.
  void Draw(int viewportX, int viewportY, int viewportWidth, int viewportHeight, int framebufferWidth,
            int framebufferHeight);

  // Textures held for sprites (for diagnostics and tests).
  int spriteTextureCount() const;

  // A few lines drawn over everything at the viewport's top-left (the debug
  // overlay); empty draws nothing.
  void SetOverlayText(const char* text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
