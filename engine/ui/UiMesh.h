#pragma once
// Draw geometry of the UI, built on the CPU: textured, coloured triangles in screen
// pixels (y up), grouped in commands by texture and clip rect. The renderer copies it
// into Dear ImGui draw lists; tests read it directly. Buffers are reused frame to
// frame, so building allocates nothing once they have grown.
#include <cstdint>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace Engine {

class Sprite;

// Same layout as ImDrawVert (position, uv, RGBA8 colour).
struct UiVertex {
  Vector2 pos;
  Vector2 uv;
  uint32_t color;
};

struct UiDrawCmd {
  const Sprite* sprite = nullptr;  // null: the font atlas (plain colour uses its white pixel)
  bool clipped = false;
  Rect clip;  // screen pixels, when clipped
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;  // indices count from firstVertex
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> cmds;
  void Clear() {
    vertices.clear();
    indices.clear();
    cmds.clear();
  }
  // Sum of triangle areas in screen pixels (what a fill covers).
  double Area() const;
};

class UiMeshBuilder {
 public:
  // One command holds at most this many vertices, so 16-bit indices suffice.
  static constexpr uint32_t kMaxCmdVertices = 60000;

  explicit UiMeshBuilder(UiMesh& mesh) : mesh_(mesh) {}

  // Element local space -> screen pixels.
  void SetTransform(const Affine2& localToScreen) {
    affine_ = localToScreen;
    projective_ = false;
  }
  // For world-space canvases: element local space -> clip space, then the viewport.
  void SetProjective(const Matrix4x4& localToClip, Vector2 screenSize) {
    projection_ = localToClip;
    screen_ = screenSize;
    projective_ = true;
  }
  void SetClip(bool clipped, const Rect& clip);
  void SetTexture(const Sprite* sprite);
  void SetWhiteUv(Vector2 uv) { whiteUv_ = uv; }
  Vector2 whiteUv() const { return whiteUv_; }

  // Makes room for vertexCount vertices in the current command; call before adding
  // the vertices of one primitive so its indices stay in one command.
  void Reserve(uint32_t vertexCount);
  // Local position in; the index (relative to the command) out.
  uint32_t AddVertex(Vector2 local, Vector2 uv, uint32_t color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  void AddQuad(const Rect& r, const Rect& uv, uint32_t color);
  // Vertices behind a world-space camera are dropped with their triangles.
  UiMesh& mesh() { return mesh_; }

 private:
  UiDrawCmd& Current();
  UiMesh& mesh_;
  Affine2 affine_;
  Matrix4x4 projection_;
  Vector2 screen_;
  bool projective_ = false;
  bool clipped_ = false;
  Rect clip_;
  const Sprite* sprite_ = nullptr;
  Vector2 whiteUv_;
  bool fresh_ = true;  // settings changed since the last command was opened
};

}  // namespace Engine
