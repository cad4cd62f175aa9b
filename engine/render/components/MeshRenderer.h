#pragma once
// A renderer that draws one mesh: a primitive authored in the scene file, or any
// mesh handed over from code (combined characters, generated water).
//
// Scene file fields:
//   "mesh": "box" | { "primitive": "box", "size": [x, y, z] }
//           primitives and their parameters (defaults in brackets):
//             box [size 1,1,1], roundedBox [size, radius 0.1, segments 3],
//             capsule [radius 0.5, height 2, segments 16], cylinder [radius 0.5,
//             height 2, segments 16], sphere [radius 0.5, segments 24, rings 12],
//             ramp [size 1,1,1], plane [width 10, depth 10, subdivisions 1]
//   "materials": [ "Materials/Stage", { "kind": "lit", "color": "#rrggbb" }, ... ]
//   "material":  one of the above, for slot 0
//   "castShadows": true
// Identical primitives share one mesh, so they batch into one instanced draw.
#include <string>

#include "engine/render/components/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;

  MeshPtr sharedMesh() const { return mesh(); }
  void SetSharedMesh(MeshPtr m) { SetMesh(std::move(m)); }

  // The shared mesh of a primitive; null (logged) for an unknown name. Parameters
  // left out take the defaults above.
  struct PrimitiveSpec {
    std::string primitive = "box";
    Vector3 size = Vector3::one();
    float radius = 0.5f;
    float height = 2.0f;
    float width = 10.0f;
    float depth = 10.0f;
    int segments = 0;  // 0: the shape's default
    int rings = 0;
  };
  static MeshPtr Primitive(const PrimitiveSpec& shape);
};

}  // namespace Engine
