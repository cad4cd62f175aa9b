/*
 * Keeps a capped pool of particles and advances it in time steps. Play opens a cycle; Simulate
 * ages and moves what is alive, then walks the cycle clock and turns elapsed time into Emit calls,
 * using a fractional debt for the rate and time windows for the bursts. One generator state feeds
 * all random draws, so adding or reordering a draw changes what a given seed yields.
 */
#include "engine/render/ParticleEmitter.h"

#include <cmath>

namespace Engine {

ParticleEmitter::ParticleEmitter(ParticleSettings settings) : settings_(std::move(settings)) {
  settings_.maxParticles = std::max(1, settings_.maxParticles);
  settings_.duration = std::max(1e-3f, settings_.duration);
  particles_.reserve(settings_.maxParticles);
  rng_ = 0x9E3779B97F4A7C15ull ^ (uint64_t(settings_.seed) * 0xBF58476D1CE4E5B9ull);
  // A zero state would stay zero under the shifts and xors, so every draw would return 0.
  if (rng_ == 0) rng_ = 1;
}

void ParticleEmitter::SetTransform(Vector3 position, Quaternion rotation) {
  position_ = position;
  rotation_ = rotation;
}

float ParticleEmitter::Random01() {
  // xorshift64*: cheap, and the sequence depends only on the seed.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
  return float((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / float(1 << 24);
}

Vector3 ParticleEmitter::RandomDirection() {
  // Uniform over the spherical cap of half-angle coneAngle around +Z.
  float angle = Mathf::Clamp(settings_.coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
  float cosMin = std::cos(angle);
  // Uniform z covers equal areas of the sphere; at coneAngle 180 cosMin is -1 and the whole sphere
  // is reached.
  float z = 1.0f - Random01() * (1.0f - cosMin);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  float ph = 2 * Mathf::PI * Random01();
  return rotation_ * Vector3{r * std::cos(ph), r * std::sin(ph), z};
}

void ParticleEmitter::Play() {
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  // Windows are open at their start, so Simulate's first step from 0 would miss bursts at time 0;
  // this one catches them.
  EmitBurstsBetween(-1.0f, 0.0f);
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleEmitter::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings_.maxParticles; ++i) {
    Particle p;
    Vector3 dir = RandomDirection();
    p.position = position_;
    if (settings_.shapeRadius > 0) {
      Vector3 off{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
      p.position += off.normalized() * (settings_.shapeRadius * std::cbrt(Random01()));
    }
    p.velocity = dir * Range(settings_.speed);
    p.lifetime = std::max(1e-3f, Range(settings_.lifetime));
    p.size = Range(settings_.size);
    particles_.push_back(p);
  }
}

// Bursts whose time lies in (from, to].
void ParticleEmitter::EmitBurstsBetween(float from, float to) {
  for (const ParticleBurst& b : settings_.bursts)
    if (b.time > from && b.time <= to) Emit(b.count);
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
  return Color::Lerp(settings_.startColor, settings_.endColor, p.LifeFraction());
}

float ParticleEmitter::SizeOf(const Particle& p) const {
  return p.size * Mathf::LerpUnclamped(1.0f, settings_.endSizeScale, Mathf::Clamp01(p.LifeFraction()));
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  Vector3 gravity{0, -9.81f * settings_.gravityModifier, 0};
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // Order does not matter for drawing additive-ish dots: swap-remove.
      p = particles_.back();
      particles_.pop_back();
      // The index stays put, since the particle swapped into this place has not been aged yet.
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  float from = cycleTime_, to = cycleTime_ + dt;
  // Walk cycle boundaries one at a time so long steps still fire every burst.
  while (true) {
    float end = std::min(to, settings_.duration);
    float span = end - from;
    emitDebt_ += settings_.rateOverTime * std::max(0.0f, span);
    int n = static_cast<int>(emitDebt_);
    // Carries the fraction over: at rate 10 and dt 0.25 the debt is 2.5, so 2 are emitted and 0.5
    // waits.
    emitDebt_ -= n;
    Emit(n);
    EmitBurstsBetween(from, end);
    if (to < settings_.duration) {
      cycleTime_ = to;
      break;
    }
    if (!settings_.looping) {
      playing_ = false;
      cycleTime_ = settings_.duration;
      break;
    }
    // With duration 1, a step of 0.5 from 0.75 gives a target of 1.25: one pass covers 0.75 to 1,
    // the next 0 to 0.25.
    to -= settings_.duration;
    from = 0;
    EmitBurstsBetween(-1.0f, 0.0f);
  }
}

}  // namespace Engine
