#pragma once
// A navigation mesh and synchronous path queries over it. The Recast/Detour state
// stays in the backend (nav/detour); callers see only the facade's value types.
// Paths are asked for through NavigationSystem, which queues them; this class is
// the part that does the work, usable on its own (benchmarks, tools).
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavTypes.h"

namespace Engine {

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces the mesh. False, with no mesh left and one error line, when the
  // geometry is empty or holds no surface the agent can stand on.
  bool Build(const NavGeometry& geometry, const NavBuildSettings& settings);
  // Replaces the mesh with one saved from data(). False, with no mesh left, when the
  // bytes are not a mesh this backend made (no log line: the caller says why).
  bool Load(std::span<const uint8_t> bytes, const NavBuildSettings& settings);
  // The mesh as bytes, exactly as the bake packed it; empty without a mesh.
  std::span<const uint8_t> data() const;
  void Clear();
  bool HasMesh() const;
  int PolygonCount() const;
  const NavBuildSettings& settings() const;

  // Nearest point on the mesh within the search box around p.
  std::optional<Vector3> NearestPoint(Vector3 p) const;
  // Fills out (reusing its waypoint storage); no log lines, the status says why.
  void FindPath(Vector3 start, Vector3 end, PathResult& out) const;

  struct Impl;  // backend state, defined by the backend

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
