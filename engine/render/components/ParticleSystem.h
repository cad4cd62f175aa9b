#pragma once
// CPU particles emitted from its object's position along its +Z. The emitter lives
// while the component is enabled and its object active; disabling clears it.
// `playOnAwake` starts it when enabled. Play, Stop and Clear act on the particle
// systems of the children too unless told otherwise, so one call drives an effect
// made of several systems.
//
// Scene file fields: playOnAwake, maxParticles, duration, looping, rateOverTime,
// bursts [{time, count}], lifetime, speed, size (number or [min, max]),
// endSizeScale, gravityModifier, startColor, endColor, coneAngle, shapeRadius,
// seed, material (asset path or inline).
#include "engine/core/Component.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderHandles.h"

namespace Engine {

class ParticleSystem : public Behaviour {
 public:
  ParticleSettings settings;  // read when the emitter is made; ApplySettings to change a live one
  bool playOnAwake = true;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits now, playing or not (nothing while disabled).
  void Emit(int count);
  bool IsPlaying() const;
  // Playing or still showing particles.
  bool IsAlive() const;
  int particleCount() const;
  // The live particles (world space); valid until the next frame.
  std::span<const Particle> particles() const;
  // Rebuilds the live emitter from `settings` (its particles are dropped).
  void ApplySettings();
  // Recolours the live emitter in place (and `settings`), particles kept.
  void SetColors(Color start, Color end);

  void OnEnable() override;
  void OnDisable() override;
  ~ParticleSystem() override;

  // ---- RenderSystem side: moves a playing emitter to the object.
  void Follow();
  // Moves it whether playing or not.
  void FollowNow();

 private:
  ParticleEmitter* emitter() const;
  template <class F>
  void ForEach(bool withChildren, F&& f);
  ParticlesId id_;
  bool registered_ = false;
};

}  // namespace Engine
