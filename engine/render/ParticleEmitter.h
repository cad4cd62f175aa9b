#pragma once
// CPU particle system: emission by rate and bursts, lifetime, speed, gravity,
// size and colour over life. Simulated in world space, so particles stay where
// they were emitted when the emitter moves. Storage is sized once from
// maxParticles; simulating never allocates.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Engine {

struct FloatRange {
  float min = 0, max = 0;
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
};

struct ParticleSettings {
  int maxParticles = 200;
  float duration = 1.0f;  // one cycle; a non-looping system stops emitting after it
  bool looping = true;
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  FloatRange lifetime{1.0f, 1.0f};  // seconds
  FloatRange speed{5.0f, 5.0f};     // units per second along the emit direction
  FloatRange size{0.2f, 0.2f};      // world units
  float endSizeScale = 1.0f;        // size multiplier reached at the end of life
  float gravityModifier = 0.0f;     // times 9.81 down
  Color startColor = Color::white();
  Color endColor = Color::white();  // colour (and alpha) over life, blended linearly
  float coneAngle = 25.0f;          // degrees around the emitter's forward (+Z); 180 emits all round
  float shapeRadius = 0.0f;         // emit from a random point of this sphere
  uint32_t seed = 1;                // same seed, same particles: headless runs repeat
  MaterialPtr material;             // optional texture and tint; none draws soft dots
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  float LifeFraction() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleEmitter {
 public:
  explicit ParticleEmitter(ParticleSettings settings);

  const ParticleSettings& settings() const { return settings_; }
  void SetColors(Color start, Color end) {
    settings_.startColor = start;
    settings_.endColor = end;
  }
  void SetTransform(Vector3 position, Quaternion rotation);

  // Starts a cycle from its beginning; no effect while already playing.
  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits now, regardless of playing; extra particles past maxParticles are dropped.
  void Emit(int count);

  // Emitting (between Play and Stop, or until a non-looping cycle ends).
  bool IsPlaying() const { return playing_; }
  // Playing, or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> Particles() const { return particles_; }
  float CycleTime() const { return cycleTime_; }

  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // Ages, moves and kills particles, then emits for this step. dt in seconds.
  void Simulate(float dt);

 private:
  float Random01();
  float Range(FloatRange r) { return r.min + (r.max - r.min) * Random01(); }
  Vector3 RandomDirection();
  void EmitBurstsBetween(float from, float to);

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  Vector3 position_;
  Quaternion rotation_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  uint64_t rng_;
};

}  // namespace Engine
