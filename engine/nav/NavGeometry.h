#pragma once
// World-space walkable geometry to bake a navigation mesh from: a triangle soup
// that boxes, meshes and the physics world's static colliders are added to.
// Triangles face the side cross(b - a, c - a) points to; only upward-facing ones
// can become walkable.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class PhysicsWorld;

class NavGeometry {
 public:
  void Clear();
  bool Empty() const { return indices_.empty(); }
  size_t TriangleCount() const { return indices_.size() / 3; }

  // Three indices per triangle into vertices, all already in world space.
  // Triangles naming a vertex out of range are skipped (one warning).
  void AddTriangles(std::span<const Vector3> vertices, std::span<const uint32_t> indices);
  // A solid box: centre, half extents along its own axes, orientation.
  void AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = Quaternion::identity());
  // Every enabled, solid collider without a rigid body on the given layers.
  // Spheres and capsules are added as their bounding boxes. Returns how many.
  int AddStaticColliders(const PhysicsWorld& world, uint32_t layerMask);

  std::span<const Vector3> vertices() const { return vertices_; }
  std::span<const uint32_t> indices() const { return indices_; }
  Bounds bounds() const;

 private:
  std::vector<Vector3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace Engine
