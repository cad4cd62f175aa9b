/*
 * Keeps raw pointers to the enabled render components and once a frame copies their state into one
 * RenderWorld, advances it and has it culled and drawn. The world's visibility changes then go
 * back to the scene as hooks. Components add and remove themselves, and list order decides which
 * light, which settings and, for want of a main camera, which camera is used. A frame counter
 * paired with the frame of the last culling tells whether visibility is current, so headless runs
 * can leave culling out until something asks for it.
 */
#include "engine/render/components/RenderSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Window.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Light.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/components/TrailRenderer.h"
#include "engine/render/null/NullRenderDevice.h"

namespace Engine {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  // A second add of the same pointer is ignored, so one removal is enough to clear it.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
// Keeps the order: "first enabled" decides which camera and light are used.
template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

RenderSystem& RenderSystem::Install() {
  // The constructor is private, so make_unique cannot call it. The runtime owns the service;
  // instance_ only points at it.
  if (!instance_) instance_ = &Runtime::Get().OwnService(std::unique_ptr<RenderSystem>(new RenderSystem()));
  return *instance_;
}

RenderSystem::RenderSystem() : device_(std::make_unique<NullRenderDevice>()) {}

void RenderSystem::AttachWindow(Window* window, std::unique_ptr<RenderDevice> device) {
  window_ = window;
  // device_ is never left null, since device() and Render() dereference it without a check.
  device_ = device ? std::move(device) : std::make_unique<NullRenderDevice>();
}

void RenderSystem::DetachWindow() {
  // The old device is destroyed here, while the window's GL context must still exist.
  device_ = std::make_unique<NullRenderDevice>();
  window_ = nullptr;
}

RenderTarget RenderSystem::ScreenTarget() const {
  if (window_) return window_->Viewport();
  return {0, 0, ScreenWidth(), ScreenHeight()};
}
int RenderSystem::ScreenWidth() const {
  if (window_) return window_->Width();
  // A size of zero or below falls back to 1080 wide here and 1920 high below.
  return Application::screenWidth > 0 ? Application::screenWidth : 1080;
}
int RenderSystem::ScreenHeight() const {
  if (window_) return window_->Height();
  return Application::screenHeight > 0 ? Application::screenHeight : 1920;
}

// ---- registration -------------------------------------------------------------

void RenderSystem::AddRenderer(Renderer* r) { AddOnce(renderers_, r); }
// Order does not matter for renderers, and there are many: swap-remove.
void RenderSystem::RemoveRenderer(Renderer* r) {
  auto it = std::find(renderers_.begin(), renderers_.end(), r);
  if (it == renderers_.end()) return;
  *it = renderers_.back();
  renderers_.pop_back();
}
void RenderSystem::AddCamera(Camera* c) { AddOnce(cameras_, c); }
void RenderSystem::RemoveCamera(Camera* c) { RemoveKeepingOrder(cameras_, c); }
void RenderSystem::AddLight(Light* l) { AddOnce(lights_, l); }
void RenderSystem::RemoveLight(Light* l) { RemoveKeepingOrder(lights_, l); }
void RenderSystem::AddSettings(RenderSettings* s) { AddOnce(settings_, s); }
void RenderSystem::RemoveSettings(RenderSettings* s) { RemoveKeepingOrder(settings_, s); }
void RenderSystem::AddTrail(TrailRenderer* t) { AddOnce(trails_, t); }
void RenderSystem::RemoveTrail(TrailRenderer* t) { RemoveKeepingOrder(trails_, t); }
void RenderSystem::AddParticles(ParticleSystem* p) { AddOnce(particles_, p); }
void RenderSystem::RemoveParticles(ParticleSystem* p) { RemoveKeepingOrder(particles_, p); }

// ---- frame ----------------------------------------------------------------------

void RenderSystem::ApplyCamera() {
  Camera* cam = Camera::main();
  if (!cam && !cameras_.empty()) cam = cameras_.front();
  RenderCamera& rc = world_.camera;
  if (!cam) {
    // Nothing looks at the scene: nothing is visible, the screen is cleared black.
    rc.cullingMask = 0;
    rc.clearColor = Color::black();
    return;
  }
  Transform* t = cam->transform();
  rc.position = t->position();
  rc.rotation = t->rotation();
  rc.fieldOfView = cam->fieldOfView;
  rc.nearClip = cam->nearClipPlane;
  rc.farClip = cam->farClipPlane;
  rc.clearColor = cam->backgroundColor;
  rc.cullingMask = cam->cullingMask;
}

void RenderSystem::ApplyLight() {
  Light* light = lights_.empty() ? nullptr : lights_.front();
  if (light) {
    world_.light.direction = light->transform()->forward();
    world_.light.color = light->color;
    world_.light.intensity = light->intensity;
    world_.shadows.enabled = light->shadows;
    world_.shadows.strength = light->shadowStrength;
  } else {
    world_.light.intensity = 0;
    world_.shadows.enabled = false;
  }
  // Without a settings component the world keeps the last ambient colour and shadow distance it
  // was given.
  if (!settings_.empty()) {
    world_.ambientColor = settings_.front()->ambientLight;
    world_.shadows.distance = settings_.front()->shadowDistance;
  }
}

void RenderSystem::Deliver(const std::vector<RendererId>& ids, bool visible) {
  for (RendererId id : ids) {
    // A hook before this one may have destroyed the renderer (and its entry).
    if (!world_.IsAlive(id)) continue;
    // The user data is the Renderer's own address, stored by Renderer::EnsureEntry, so it is valid
    // only while the entry is alive; the check above must come first.
    auto* r = reinterpret_cast<Renderer*>(static_cast<uintptr_t>(world_.GetUserData(id)));
    GameObject* go = r->gameObject();
    if (go->destroyPending()) continue;
    const auto& comps = go->components();
    // By index: a hook may add components to its own object. Only the behaviours
    // that override a visibility hook: the rest would run the empty default.
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      // Both bits must be set; the behaviour bit is what makes the static_cast below valid.
      if ((c->hookMask() & (HookIsBehaviour | HookVisibility)) != (HookIsBehaviour | HookVisibility)) continue;
      auto* b = static_cast<Behaviour*>(c);
      if (!b->enabled()) continue;
      if (visible) b->OnBecameVisible();
      else b->OnBecameInvisible();
      // The hook may have destroyed this very renderer, and with it the object that owns comps.
      // Only this object's loop ends; the next id is still served.
      if (!world_.IsAlive(id)) break;
    }
  }
}

bool RenderSystem::skipsUnobservedWork() const { return skipUnobserved_ && !window_; }

void RenderSystem::RefreshVisibilityIfSkipped() {
  // Nothing resets this flag, so one question makes each later Render() keep visibility current.
  visibilityAsked_ = true;
  // Equal counters mean the last Render() culled. If frame 11 skipped culling, frames_ is 11 and
  // lastVisibilityFrame_ perhaps 10, so the pass runs; a second call before the next frame returns
  // here.
  if (!skipsUnobservedWork() || lastVisibilityFrame_ == frames_) return;
  for (Renderer* r : renderers_) r->Sync();
  ApplyCamera();
  world_.UpdateVisibility(ScreenTarget());
  lastVisibilityFrame_ = frames_;
}

void RenderSystem::Render() {
  // Hot path: no allocation once the lists have grown.
  bool skipping = skipsUnobservedWork();
  bool visibilityObserved = !skipping || visibilityAsked_ || Component::visibilityListenerCount() > 0;
  if (visibilityObserved)
    for (Renderer* r : renderers_) r->Sync();
  ApplyCamera();
  ApplyLight();
  if (Application::renderScale != appliedScale_) {
    // The wanted value is remembered even when the world rejects it, so a bad scale is logged once
    // and not every frame.
    appliedScale_ = Application::renderScale;
    world_.SetRenderScale(appliedScale_);  // logs and keeps the old one when out of range
  }
  for (ParticleSystem* p : particles_) p->Follow();
  world_.Update(Time::deltaTime());
  for (TrailRenderer* t : trails_) t->Follow();
  if (!skipping) world_.Render(*device_, ScreenTarget());
  else if (visibilityObserved) world_.UpdateVisibility(ScreenTarget());
  ++frames_;
  if (visibilityObserved) lastVisibilityFrame_ = frames_;
  if (skipping && !visibilityObserved) return;  // nothing culled: no events to send

  shown_.assign(world_.BecameVisible().begin(), world_.BecameVisible().end());
  hidden_.assign(world_.BecameInvisible().begin(), world_.BecameInvisible().end());
  Deliver(hidden_, false);
  Deliver(shown_, true);
}

}  // namespace Engine
