#include "engine/core/Random.h"

#include <cmath>

namespace Engine {
namespace {
Random::State g_state = {{123456789u, 362436069u, 521288629u, 88675123u}};
}

void Random::InitState(uint32_t seed) {
  // Seed expansion as a linear congruential sequence; never all zero.
  uint32_t x = seed;
  for (uint32_t& s : g_state.s) {
    x = 1812433253u * (x ^ (x >> 30)) + 1u;
    s = x;
  }
  if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) g_state.s[0] = 1;
}

uint32_t Random::NextUInt() {
  uint32_t* s = g_state.s;
  uint32_t t = s[0] ^ (s[0] << 11);
  s[0] = s[1];
  s[1] = s[2];
  s[2] = s[3];
  s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
  return s[3];
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // In unsigned arithmetic: min + draw can pass INT_MAX on the way (the full range
  // INT_MIN..INT_MAX does), which as int would overflow. The result wraps to the same
  // value the sequences always gave.
  const uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(minInclusive);
  return static_cast<int>(static_cast<uint32_t>(minInclusive) + NextUInt() % span);
}

float Random::value() { return static_cast<float>(NextUInt() & 0x7FFFFF) / static_cast<float>(0x7FFFFF); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector2 Random::insideUnitCircle() {
  float a = value() * 2.0f * Mathf::PI, r = std::sqrt(value());
  return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Random::State Random::state() { return g_state; }
void Random::SetState(const State& s) { g_state = s; }

}  // namespace Engine
