/*
 * Ties a particle emitter owned by the render world to the enabled span of this component.
 * OnEnable creates the emitter and keeps its id, OnDisable destroys it, and the other methods look
 * it up by that id and do nothing, or report an empty state, when there is none. Settings are read
 * at creation, so ApplySettings has to replace the emitter.
 */
#include "engine/render/components/ParticleSystem.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/components/RenderSystem.h"

namespace Engine {

ParticleEmitter* ParticleSystem::emitter() const { return RenderSystem::Get().world().GetParticles(id_); }

void ParticleSystem::OnEnable() {
  id_ = RenderSystem::Get().world().CreateParticles(settings);
  registered_ = true;
  RenderSystem::Get().AddParticles(this);
  // Placed before Play, so the first particles start from the object.
  FollowNow();
  if (playOnAwake) emitter()->Play();
}

void ParticleSystem::OnDisable() {
  registered_ = false;
  RenderSystem::Get().RemoveParticles(this);
  RenderSystem::Get().world().DestroyParticles(id_);
  id_ = {};
}

ParticleSystem::~ParticleSystem() {
  if (registered_) RenderSystem::Get().RemoveParticles(this);
  RenderSystem::Get().world().DestroyParticles(id_);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    if (ParticleEmitter* e = emitter()) f(*e);
    return;
  }
  // Reused: an effect plays and stops every few frames in a race.
  static thread_local std::vector<ParticleSystem*> systems;
  // The list is shared by all calls on this thread and keeps its old contents until cleared. The
  // callback must not start another ForEach with children, which would change the list during the
  // loop.
  systems.clear();
  GetComponentsInChildren<ParticleSystem>(systems);
  for (ParticleSystem* p : systems)
    if (ParticleEmitter* e = p->emitter()) f(*e);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleEmitter& e) { e.Play(); });
}
void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEach(withChildren, [clear](ParticleEmitter& e) { e.Stop(clear); });
}
void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleEmitter& e) { e.Clear(); });
}
void ParticleSystem::Emit(int count) {
  if (ParticleEmitter* e = emitter()) {
    FollowNow();  // from where the object is now, not where the last frame left it
    e->Emit(count);
  }
}
bool ParticleSystem::IsPlaying() const {
  ParticleEmitter* e = emitter();
  return e && e->IsPlaying();
}
bool ParticleSystem::IsAlive() const {
  ParticleEmitter* e = emitter();
  return e && e->IsAlive();
}
int ParticleSystem::particleCount() const {
  ParticleEmitter* e = emitter();
  return e ? e->ParticleCount() : 0;
}

std::span<const Particle> ParticleSystem::particles() const {
  ParticleEmitter* e = emitter();
  return e ? e->Particles() : std::span<const Particle>{};
}

void ParticleSystem::ApplySettings() {
  // While disabled there is no emitter to rebuild, and OnEnable will read the changed settings.
  if (!registered_) return;
  // Must be read before the destroy, since it asks the old emitter. A stopped system stays stopped
  // here, even with playOnAwake set.
  bool playing = IsPlaying();
  RenderWorld& w = RenderSystem::Get().world();
  w.DestroyParticles(id_);
  id_ = w.CreateParticles(settings);
  FollowNow();
  if (playing) emitter()->Play();
}

// Stores the colours in `settings` as well, so an emitter made later by OnEnable or ApplySettings
// keeps them.
void ParticleSystem::SetColors(Color start, Color end) {
  settings.startColor = start;
  settings.endColor = end;
  if (ParticleEmitter* e = emitter()) e->SetColors(start, end);
}

void ParticleSystem::Follow() {
  // Where the emitter sits matters only for new particles: a stopped one is moved
  // when it plays again (the render phase) or emits (Emit follows first).
  ParticleEmitter* e = emitter();
  if (e && e->IsPlaying()) e->SetTransform(transform()->position(), transform()->rotation());
}
void ParticleSystem::FollowNow() {
  if (ParticleEmitter* e = emitter()) e->SetTransform(transform()->position(), transform()->rotation());
}

}  // namespace Engine
