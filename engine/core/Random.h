#pragma once
// The engine's seedable random numbers (xorshift128). One stream for the whole game,
// so the same seed and the same inputs give the same race.
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class Random {
 public:
  static void InitState(uint32_t seed);
  // [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [min, max], both ends included.
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static uint32_t NextUInt();

  struct State {
    uint32_t s[4];
  };
  static State state();
  static void SetState(const State& s);
};

}  // namespace Engine
