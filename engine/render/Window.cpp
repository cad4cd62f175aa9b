/*
 * Opens an SDL window with an OpenGL 3.3 core context, tracks its size in pixels and reads frames
 * back for screenshots. Open does all the setup and returns null after undoing its partial work if
 * a step fails. Events reach HandleEvent, through PumpEvents or directly, and update the cached
 * size and the close flag. Viewport and ReadPixels rely on that cached size, so whatever resizes
 * the window must lead to RefreshSize.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace Engine {

std::unique_ptr<Window> Window::Open(const WindowSettings& s) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(Cat("Window: no video (", SDL_GetError(), ")"));
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = s.width > 0 ? s.width : 540, h = s.height > 0 ? s.height : 960;
  SDL_Window* win = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win) {
    Log::Error(Cat("Window: cannot create a ", w, "x", h, " window (", SDL_GetError(), ")"));
    // SDL counts subsystem initialisations, so each failure path gives back the one taken above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    Log::Error(Cat("Window: no OpenGL 3.3 core context (", SDL_GetError(), ")"));
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<Window> out(new Window());
  out->window_ = win;
  out->context_ = ctx;
  out->windowId_ = SDL_GetWindowID(win);
  out->maxAspect_ = s.maxAspect;
  out->fullscreen_ = s.fullscreen;
  // The swap interval belongs to the current context, so this must come before SetVsync.
  SDL_GL_MakeCurrent(win, ctx);
  out->SetVsync(s.vsync);
  out->RefreshSize();
  SDL_SetWindowMinimumSize(win, 90, 160);
  return out;
}

Window::~Window() {
  // Teardown runs in reverse order of Open: the context goes before the window it was made for,
  // and the video subsystem last.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefreshSize() {
  // With high-DPI allowed, the drawable size in pixels can exceed the window size in screen units.
  // The clamp to 1 keeps later aspect divisions away from zero.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  width_ = std::max(1, width_);
  height_ = std::max(1, height_);
}

RenderTarget Window::Viewport() const {
  RenderTarget t{0, 0, width_, height_, width_, height_};
  // A window wider than maxAspect_ gets a centred, narrower viewport of full height; zero or less
  // means no limit. At 1920x1080 with a limit of 0.75, the width becomes 810 and x becomes 555.
  if (maxAspect_ > 0 && float(width_) > float(height_) * maxAspect_) {
    t.width = std::max(1, int(float(height_) * maxAspect_ + 0.5f));
    t.x = (width_ - t.width) / 2;
  }
  return t;
}

// Returns true when the event was consumed: a quit, or a window event carrying this window's id.
// Input and other windows' events return false, for the caller to handle.
bool Window::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    closeRequested_ = true;
    return true;
  }
  if (e.type != SDL_WINDOWEVENT || e.window.windowID != windowId_) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: RefreshSize(); break;
    case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
    default: break;
  }
  return true;
}

bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  return !closeRequested_;
}

// On failure vsync_ keeps its old value. Failing to turn vsync on is a warning, failing to turn it
// off only information.
bool Window::SetVsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
    // Some drivers (Xvfb's GLX among them) cannot change the interval at all.
    std::string text = Cat("Window: cannot turn vsync ", on ? "on" : "off", " (", SDL_GetError(), ")");
    if (on) Log::Warning(text);
    else Log::Info(text);
    return false;
  }
  vsync_ = on;
  return true;
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // Taken before the switch, while the window still has its windowed size, and in the screen units
  // that SDL_SetWindowSize expects back.
  if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(Cat("Window: fullscreen ", on ? "on" : "off", " failed (", SDL_GetError(), ")"));
    return;
  }
  // Without a window manager (or with a forgetful one) the old size is not put
  // back by itself.
  if (!on && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  // Set only after SDL accepts the change, so a failed switch can be tried again instead of
  // returning early above.
  fullscreen_ = on;
  RefreshSize();
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  width = width_;
  height = height_;
  rgba.resize(size_t(width_) * height_ * 4);
  // Reads the window's own back buffer, so call this after drawing and before SwapBuffers, which
  // leaves the back buffer undefined. Framebuffer 0 stays bound for reading afterwards. Rows
  // arrive bottom first.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

bool Window::SavePng(const std::string& path) const {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    Log::Error(Cat("Window: cannot read the frame for '", path, "'"));
    return false;
  }
  // GL rows run bottom up; the PNG wants the top row first.
  stbi_flip_vertically_on_write(1);
  int ok = stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
  // The flip setting is global to stb_image_write, so it is put back for other writers, whether or
  // not the write succeeded.
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    Log::Error(Cat("Window: cannot write '", path, "'"));
    return false;
  }
  return true;
}

}  // namespace Engine
