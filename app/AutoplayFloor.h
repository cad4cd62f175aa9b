#pragma once
// The bot's map of the floor it stands on: a grid of cells probed with rays down,
// walkable where there is ground at the floor's height (not a hole, an edge or an
// obstacle), kept a character's width off everything else, and a breadth-first
// way across it. Built once per stage; planning reuses its buffers.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace App {

class AutoplayFloor {
 public:
  static constexpr float Cell = 0.5f;

  // Probes the box [min, max] (x/z) at the floor height floorY.
  void Build(Engine::Vector3 min, Engine::Vector3 max, float floorY);
  bool built() const { return w_ > 0; }
  // The point to head for next on the way from `from` to `to`: `to` itself when the
  // way is straight and clear, the goal's nearest reachable cell when `to` cannot be
  // reached; false when `from` is off the map.
  bool NextWaypoint(Engine::Vector3 from, Engine::Vector3 to, Engine::Vector3& out);
  bool Walkable(Engine::Vector3 p) const;

 private:
  int CellOf(Engine::Vector3 p) const;
  Engine::Vector3 CentreOf(int cell) const;
  bool StraightClear(Engine::Vector3 a, Engine::Vector3 b) const;
  float x0_ = 0, z0_ = 0, y_ = 0;
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> walk_;
  std::vector<int> from_, queue_;
};

}  // namespace App
