/*
 * Ties a trail in the render world to the enabled state of a component. The trail is made from
 * settings on enabling and destroyed on disabling, while emitting_ outlives it and is copied into
 * each new one. RenderSystem calls Follow() every frame after the world has advanced.
 */
#include "engine/render/components/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/components/RenderSystem.h"

namespace Engine {

void TrailRenderer::OnEnable() {
  RenderWorld& w = RenderSystem::Get().world();
  id_ = w.CreateTrail(settings);
  if (Trail* t = w.GetTrail(id_)) t->emitting = emitting_;
  registered_ = true;
  RenderSystem::Get().AddTrail(this);
  // Lays the first point now, unless emission is off, without waiting for the next frame.
  Follow();
}

void TrailRenderer::OnDisable() {
  registered_ = false;
  RenderSystem::Get().RemoveTrail(this);
  RenderSystem::Get().world().DestroyTrail(id_);
  id_ = {};
}

TrailRenderer::~TrailRenderer() {
  if (registered_) RenderSystem::Get().RemoveTrail(this);
  RenderSystem::Get().world().DestroyTrail(id_);
}

void TrailRenderer::SetEmitting(bool on) {
  emitting_ = on;
  if (Trail* t = RenderSystem::Get().world().GetTrail(id_)) t->emitting = on;
}

void TrailRenderer::Clear() {
  if (Trail* t = RenderSystem::Get().world().GetTrail(id_)) t->Clear();
}

int TrailRenderer::positionCount() const {
  Trail* t = RenderSystem::Get().world().GetTrail(id_);
  return t ? t->PointCount() : 0;
}

void TrailRenderer::ApplySettings() {
  // Nothing to rebuild while disabled: OnEnable reads the settings afresh.
  if (!registered_) return;
  RenderWorld& w = RenderSystem::Get().world();
  w.DestroyTrail(id_);
  id_ = w.CreateTrail(settings);
  if (Trail* t = w.GetTrail(id_)) t->emitting = emitting_;
  Follow();
}

void TrailRenderer::Follow() {
  if (!emitting_) return;
  RenderSystem::Get().world().SetTrailPosition(id_, transform()->position());
}

}  // namespace Engine
