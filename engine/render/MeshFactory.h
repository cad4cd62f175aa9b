#pragma once
// Meshes made in code. Every shape is centred on the origin in its local space,
// with smooth normals where the surface is curved and split vertices at hard edges.
#include <span>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace Engine {

// One part of a combined mesh. `slot` is the sub-mesh (material slot) the part's
// triangles land in; `subMesh` picks one source sub-mesh, or -1 for all of them.
struct CombineInstance {
  const Mesh* mesh = nullptr;
  Matrix4x4 transform;
  int slot = 0;
  int subMesh = -1;
};

class MeshFactory {
 public:
  static MeshPtr Box(Vector3 size = Vector3::one());
  // A box whose edges and corners are rounded with `radius` (clamped to half the
  // smallest side); `segments` quads per rounded quarter.
  static MeshPtr RoundedBox(Vector3 size, float radius, int segments = 3);
  // Total height along Y including both caps (at least 2 * radius).
  static MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int capRings = 4);
  static MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
  static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 12);
  // A wedge filling `size`: flat bottom, a vertical back face at +Z, and a slope
  // rising from the bottom front edge (-Z) to the top back edge (+Z).
  static MeshPtr Ramp(Vector3 size = Vector3::one());
  // Flat, facing +Y, `width` along X and `depth` along Z.
  static MeshPtr Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
  // Bakes the parts, each through its transform, into one mesh. Mirroring transforms
  // keep the outside out. Null meshes are skipped with a warning.
  static MeshPtr Combine(std::span<const CombineInstance> parts, const std::string& name = "Combined");
};

}  // namespace Engine
