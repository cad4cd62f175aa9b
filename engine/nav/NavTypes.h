#pragma once
// Value types of the navigation facade: build settings, path results and requester
// ids. No Recast or Detour type appears here.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SlotTable.h"

namespace Engine {

// The walker the mesh is baked for: surfaces are shrunk by radius, need height of
// free space above, may rise by maxClimb between neighbours and tilt up to
// maxSlopeDegrees.
struct NavAgentSettings {
  float radius = 0.4f;
  float height = 2.0f;
  float maxClimb = 0.4f;
  float maxSlopeDegrees = 45.0f;
};

struct NavBuildSettings {
  NavAgentSettings agent;
  // Voxel size: horizontal cell and vertical step. Smaller is finer and slower.
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  // Walkable islands smaller than this (square units) are dropped as noise.
  float minRegionArea = 1.0f;
  // Half size of the box searched around a path's start and end for the nearest
  // point on the mesh; farther than this counts as off the mesh.
  Vector3 searchHalfExtents{1.5f, 3.0f, 1.5f};
};

enum class PathStatus : uint8_t {
  Ok,
  NoMesh,        // nothing built, or the build found no walkable surface
  StartOffMesh,  // no mesh within the search box around the start
  EndOffMesh,    // no mesh within the search box around the end
  Unreachable,   // both on the mesh, but not connected
  Failed,        // the query itself failed (too long a path, bad input)
};
const char* ToString(PathStatus status);

// A finished request. waypoints is the straightened path from the start (snapped to
// the mesh) to the end, both included; empty unless status is Ok.
struct PathResult {
  // The most waypoints a path has; reserving them keeps re-planning off the heap.
  static constexpr size_t kMaxWaypoints = 256;
  PathStatus status = PathStatus::NoMesh;
  Vector3 start, end;  // as requested
  std::vector<Vector3> waypoints;
  bool ok() const { return status == PathStatus::Ok; }
  bool error() const { return status != PathStatus::Ok; }
};

struct PathRequesterTag;
using PathRequesterId = SlotId<PathRequesterTag>;

}  // namespace Engine
