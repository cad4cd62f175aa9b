/*
 * Collects world-space triangles for the navigation bake in one shared vertex list and one index
 * list. Each add notes the vertex count before it appends and offsets its own indices by that
 * base, so triangles already stored stay valid. Boxes, spheres and capsules from the physics world
 * end up in AddBox, while mesh colliders append their own triangles. Nothing is merged or
 * deduplicated, and Clear must be called to start over.
 */
#include "engine/nav/NavGeometry.h"

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

void NavGeometry::Clear() {
  vertices_.clear();
  indices_.clear();
}

// Indices count from the start of the passed vertices, not of the stored ones. With 8 vertices
// already held, an incoming index 2 is stored as 10. One or two indices left over at the end form
// no triangle and are ignored.
void NavGeometry::AddTriangles(std::span<const Vector3> vertices, std::span<const uint32_t> indices) {
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  int skipped = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) {
      ++skipped;
      continue;
    }
    for (size_t k = 0; k < 3; ++k) indices_.push_back(base + indices[i + k]);
  }
  if (skipped) Log::Warning(Cat("NavGeometry: skipped ", skipped, " triangles naming a vertex out of range"));
}

void NavGeometry::AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation) {
  // A negative half extent would swap the two sides on that axis and turn the faces inward, so
  // only the magnitude is used.
  const Vector3 h{std::abs(halfExtents.x), std::abs(halfExtents.y), std::abs(halfExtents.z)};
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  // Corner i has x, y, z at +h where bit 0, 1, 2 of i is set.
  for (int i = 0; i < 8; ++i) {
    Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices_.push_back(center + rotation * local);
  }
  // Each face as a quad wound so that cross(b - a, c - a) points out of the box.
  static constexpr std::array<std::array<uint32_t, 4>, 6> kFaces{{
      {2, 6, 7, 3},  // +y
      {0, 1, 5, 4},  // -y
      {1, 3, 7, 5},  // +x
      {0, 4, 6, 2},  // -x
      {4, 5, 7, 6},  // +z
      {0, 2, 3, 1},  // -z
  }};
  for (const auto& f : kFaces) {
    // Splits the quad along its f[0]-f[2] diagonal, keeping the winding. With half extents of 1,
    // the +y face takes corners 2, 6, 7: the edges (0, 0, 2) and (2, 0, 2) have the cross product
    // (0, 4, 0), which points up.
    for (uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices_.push_back(base + k);
  }
}

// Counts colliders visited, not triangles added: a mesh whose triangles are all skipped still
// counts.
int NavGeometry::AddStaticColliders(const PhysicsWorld& world, uint32_t layerMask) {
  int added = 0;
  world.VisitStaticColliders(layerMask, [&](ColliderId, const ShapeDef& shape, const Pose& pose) {
    const Vector3 scale{std::abs(pose.scale.x), std::abs(pose.scale.y), std::abs(pose.scale.z)};
    switch (shape.type) {
      case ShapeType::Box:
        AddBox(pose.position + pose.rotation * Vector3::Scale(scale, shape.center),
               Vector3::Scale(scale, shape.size * 0.5f), pose.rotation);
        break;
      case ShapeType::Sphere: {
        // The largest axis scale keeps the box around the whole sphere: radius 0.5 under scale (1,
        // 2, 1) gives r = 1.
        const float r = shape.radius * std::max({scale.x, scale.y, scale.z});
        AddBox(pose.position + pose.rotation * Vector3::Scale(scale, shape.center), {r, r, r}, pose.rotation);
        break;
      }
      case ShapeType::Capsule: {
        const float r = shape.radius * std::max(scale.x, scale.z);
        // The half height never drops below the radius: height 2 and radius 0.5 under scale (1,
        // 0.2, 1) give max(0.2, 0.5) = 0.5.
        const float half = std::max(shape.height * 0.5f * scale.y, r);
        AddBox(pose.position + pose.rotation * Vector3::Scale(scale, shape.center), {r, half, r}, pose.rotation);
        break;
      }
      case ShapeType::Mesh: {
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        for (const Vector3& v : shape.vertices)
          vertices_.push_back(pose.position + pose.rotation * Vector3::Scale(scale, v));
        for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
          if (shape.indices[i] >= shape.vertices.size() || shape.indices[i + 1] >= shape.vertices.size() ||
              shape.indices[i + 2] >= shape.vertices.size())
            continue;
          for (size_t k = 0; k < 3; ++k) indices_.push_back(base + shape.indices[i + k]);
        }
        break;
      }
    }
    ++added;
  });
  return added;
}

// Spans all stored vertices, including those no triangle uses. The result is centre and half
// extents: x from 0 to 4 gives 2 and 2.
Bounds NavGeometry::bounds() const {
  if (vertices_.empty()) return {};
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Engine
