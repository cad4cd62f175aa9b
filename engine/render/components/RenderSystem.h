#pragma once
// The render service of the scene: one RenderWorld per process, fed by the render
// components (MeshRenderer, Camera, Light, TrailRenderer, ParticleSystem) and drawn
// in the engine's render phase. The device is the null one (counts, draws nothing)
// until the runner attaches a window and its GL device, so every scene runs headless.
//
// Render(), once per frame after LateUpdate:
//   1. renderers whose Transform::version() changed get their new matrix (and layer)
//   2. camera (Camera::main(), else the first enabled camera), light, ambient colour,
//      render scale (Application::renderScale) go to the world
//   3. particle emitters follow their objects, the world advances by Time::deltaTime,
//      trails lay points at their objects' new positions
//   4. the world culls and draws into the window's viewport (or the headless screen)
//   5. OnBecameVisible / OnBecameInvisible go to the enabled behaviours of the
//      renderers' objects
// Without an enabled camera nothing is seen: every renderer reads as invisible.
//
// Headless runs may skip what nothing observes (SetSkipUnobservedWork): with the
// null device, steps 1 and 4 shrink to a visibility pass while some behaviour
// listens for visibility (or a renderer's isVisible is asked), and to nothing
// otherwise; particles and trails still simulate, as game code reads them.
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

class Renderer;
class Camera;
class Light;
class RenderSettings;
class TrailRenderer;
class ParticleSystem;
class Window;

class RenderSystem final : public RuntimeService {
 public:
  // Created once by Engine::StartServices (or by a render-only test), drawing
  // through the null device until a window is attached.
  static RenderSystem& Install();
  static RenderSystem& Get() {
    if (!instance_) detail::MissingService("RenderSystem");
    return *instance_;
  }
  static bool Installed() { return instance_ != nullptr; }

  RenderWorld& world() { return world_; }
  RenderDevice& device() { return *device_; }

  // Draws into the window from now on. The device needs the window's GL context for
  // its whole life: detach before closing the window.
  void AttachWindow(Window* window, std::unique_ptr<RenderDevice> device);
  // Back to the null device.
  void DetachWindow();
  Window* window() const { return window_; }

  // Where the scene is drawn, in screen pixels from the bottom-left: the window's
  // portrait viewport, or the whole headless screen (Application::screenWidth x
  // screenHeight, 1080 x 1920 unless the runner says otherwise).
  RenderTarget ScreenTarget() const;
  int ScreenWidth() const;
  int ScreenHeight() const;

  void Render() override;
  int64_t framesRendered() const { return frames_; }

  // Off by default (tests read the null device's counts); the headless runner
  // turns it on. A window's device always gets the whole frame.
  void SetSkipUnobservedWork(bool skip) { skipUnobserved_ = skip; }
  bool skipsUnobservedWork() const;
  // Brings visibility up to date now when frames have been skipping it.
  void RefreshVisibilityIfSkipped();

  // ---- used by the components themselves ----
  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  void AddLight(Light* l);
  void RemoveLight(Light* l);
  void AddSettings(RenderSettings* s);
  void RemoveSettings(RenderSettings* s);
  void AddTrail(TrailRenderer* t);
  void RemoveTrail(TrailRenderer* t);
  void AddParticles(ParticleSystem* p);
  void RemoveParticles(ParticleSystem* p);

 private:
  RenderSystem();
  static inline RenderSystem* instance_ = nullptr;
  void ApplyCamera();
  void ApplyLight();
  void Deliver(const std::vector<RendererId>& ids, bool visible);

  RenderWorld world_;
  std::unique_ptr<RenderDevice> device_;
  Window* window_ = nullptr;
  float appliedScale_ = -1;
  bool skipUnobserved_ = false;
  bool visibilityAsked_ = false;  // someone read isVisible: keep visibility current
  int64_t lastVisibilityFrame_ = -1;
  int64_t frames_ = 0;
  // Enabled components, in the order they were enabled.
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<RenderSettings*> settings_;
  std::vector<TrailRenderer*> trails_;
  std::vector<ParticleSystem*> particles_;
  // Copies of the world's visibility lists: hooks may create or destroy renderers.
  std::vector<RendererId> shown_, hidden_;
};

// Registers the render components for scene files ("Render.MeshRenderer", ...).
void RegisterRenderTypes();

}  // namespace Engine
