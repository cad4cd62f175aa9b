/*
 * Lays a grid of cells over a box of floor, marks the walkable ones by casting rays down, and
 * tells a walker which point to head for next. Build fills walk_ and sizes the search buffers, so
 * it has to run first; until then NextWaypoint returns false. NextWaypoint tries the straight
 * line, then a breadth-first search over the same grid. Cells are numbered row by row as j * w_ +
 * i, with i along x and j along z.
 */
#include "app/AutoplayFloor.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/components/Physics.h"

namespace App {

using Engine::Vector3;

void AutoplayFloor::Build(Vector3 min, Vector3 max, float floorY) {
  x0_ = min.x;
  z0_ = min.z;
  y_ = floorY;
  // Rounds up so a partial cell at the far side is covered: a width of 3.2 gives 7 cells. A box
  // with no width still gets 1, which also makes built() true.
  w_ = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / Cell)));
  h_ = std::max(1, static_cast<int>(std::ceil((max.z - min.z) / Cell)));
  std::vector<uint8_t> ground(static_cast<size_t>(w_ * h_), 0);
  for (int j = 0; j < h_; ++j)
    for (int i = 0; i < w_; ++i) {
      Vector3 c = CentreOf(j * w_ + i);
      Engine::PhysicsHit hit;
      bool ok = Engine::Physics::Raycast(c + Vector3{0, 1.5f, 0}, Vector3{0, -1, 0}, hit, 2.5f,
                                         Engine::kDefaultRaycastLayers, Engine::QueryTriggerInteraction::Ignore);
      // The ray runs from 1.5 above the floor to 1.0 below it. Its hit must lie within 0.45 of
      // floorY, so the top of a 0.5 high box fails, and so does a pit bottom 0.6 down.
      ground[static_cast<size_t>(j * w_ + i)] = ok && std::fabs(hit.point.y - floorY) < 0.45f ? 1 : 0;
    }
  // A character's width off holes, edges and obstacles.
  walk_.assign(ground.size(), 0);
  for (int j = 0; j < h_; ++j)
    for (int i = 0; i < w_; ++i) {
      bool ok = true;
      for (int dj = -1; dj <= 1 && ok; ++dj)
        for (int di = -1; di <= 1 && ok; ++di) {
          int a = i + di, b = j + dj;
          if (a < 0 || b < 0 || a >= w_ || b >= h_) continue;  // the map's border is not an edge
          ok = ground[static_cast<size_t>(b * w_ + a)] != 0;
        }
      walk_[static_cast<size_t>(j * w_ + i)] = ok && ground[static_cast<size_t>(j * w_ + i)] ? 1 : 0;
    }
  from_.assign(walk_.size(), -1);
  queue_.reserve(walk_.size());
}

int AutoplayFloor::CellOf(Vector3 p) const {
  int i = static_cast<int>(std::floor((p.x - x0_) / Cell)), j = static_cast<int>(std::floor((p.z - z0_) / Cell));
  if (i < 0 || j < 0 || i >= w_ || j >= h_) return -1;
  return j * w_ + i;
}

Vector3 AutoplayFloor::CentreOf(int cell) const {
  return {x0_ + (static_cast<float>(cell % w_) + 0.5f) * Cell, y_, z0_ + (static_cast<float>(cell / w_) + 0.5f) * Cell};
}

bool AutoplayFloor::Walkable(Vector3 p) const {
  int c = CellOf(p);
  return c < 0 || walk_[static_cast<size_t>(c)] != 0;  // off the map: not ours to judge
}

bool AutoplayFloor::StraightClear(Vector3 a, Vector3 b) const {
  Vector3 d = b - a;
  d.y = 0;
  // Samples lie at most half a cell apart and end on b: a length of 2 gives 9 steps. Point a is
  // not tested, so a start in a blocked cell does not spoil the line.
  int steps = static_cast<int>(d.magnitude() / (Cell * 0.5f)) + 1;
  for (int k = 1; k <= steps; ++k)
    if (!Walkable(a + d * (static_cast<float>(k) / static_cast<float>(steps)))) return false;
  return true;
}

bool AutoplayFloor::NextWaypoint(Vector3 from, Vector3 to, Vector3& out) {
  if (!built()) return false;
  if (StraightClear(from, to)) {
    out = to;
    return true;
  }
  int start = CellOf(from);
  if (start < 0) return false;
  int goal = CellOf(to);
  // In from_, -1 means not visited; other values are the cell it was reached from. The start is
  // its own parent, which keeps the search from entering it again.
  std::fill(from_.begin(), from_.end(), -1);
  queue_.clear();
  queue_.push_back(start);
  from_[static_cast<size_t>(start)] = start;
  int best = start;
  float bestDistance = 1e30f;
  for (size_t head = 0; head < queue_.size(); ++head) {
    int c = queue_[head];
    Vector3 centre = CentreOf(c);
    float d = (centre.x - to.x) * (centre.x - to.x) + (centre.z - to.z) * (centre.z - to.z);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
    // A goal off the map is -1 and matches no cell, so the search then runs until the queue is
    // empty and best holds the reached cell nearest to the target.
    if (c == goal) break;
    const int i = c % w_, j = c / w_;
    const int di[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dj[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    for (int k = 0; k < 8; ++k) {
      int a = i + di[k], b = j + dj[k];
      if (a < 0 || b < 0 || a >= w_ || b >= h_) continue;
      int n = b * w_ + a;
      // The start cell may be unwalkable (pressed against an edge): leave it anyway.
      if (from_[static_cast<size_t>(n)] >= 0 || !walk_[static_cast<size_t>(n)]) continue;
      from_[static_cast<size_t>(n)] = c;
      queue_.push_back(n);
    }
  }
  // Back from the best cell: the furthest one along the way still in a clear line.
  int c = best, next = best;
  while (c != start) {
    if (StraightClear(from, CentreOf(c))) {
      out = c == goal ? to : CentreOf(c);
      return true;
    }
    // next trails one cell behind c on the walk back, so if no cell has a clear line it ends as
    // the first step out of the start.
    next = c;
    c = from_[static_cast<size_t>(c)];
  }
  out = best == start ? to : CentreOf(next);
  return true;
}

}  // namespace App
