#include "engine/ui/UiMesh.h"

#include <cmath>

namespace Engine {

double UiMesh::Area() const {
  double area = 0;
  for (const auto& cmd : cmds)
    for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
      const Vector2& a = vertices[cmd.firstVertex + indices[cmd.firstIndex + i]].pos;
      const Vector2& b = vertices[cmd.firstVertex + indices[cmd.firstIndex + i + 1]].pos;
      const Vector2& c = vertices[cmd.firstVertex + indices[cmd.firstIndex + i + 2]].pos;
      area += std::fabs(static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y))) * 0.5;
    }
  return area;
}

void UiMeshBuilder::SetClip(bool clipped, const Rect& clip) {
  if (clipped == clipped_ && (!clipped || clip == clip_)) return;
  clipped_ = clipped;
  clip_ = clip;
  fresh_ = true;
}

void UiMeshBuilder::SetTexture(const Sprite* sprite) {
  if (sprite == sprite_) return;
  sprite_ = sprite;
  fresh_ = true;
}

UiDrawCmd& UiMeshBuilder::Current() {
  if (fresh_ || mesh_.cmds.empty()) {
    // Reuse an empty command rather than leaving it behind.
    if (mesh_.cmds.empty() || mesh_.cmds.back().indexCount > 0) mesh_.cmds.emplace_back();
    UiDrawCmd& c = mesh_.cmds.back();
    c.sprite = sprite_;
    c.clipped = clipped_;
    c.clip = clip_;
    c.firstVertex = static_cast<uint32_t>(mesh_.vertices.size());
    c.vertexCount = 0;
    c.firstIndex = static_cast<uint32_t>(mesh_.indices.size());
    c.indexCount = 0;
    fresh_ = false;
  }
  return mesh_.cmds.back();
}

void UiMeshBuilder::Reserve(uint32_t vertexCount) {
  if (Current().vertexCount + vertexCount > kMaxCmdVertices) fresh_ = true;
}

uint32_t UiMeshBuilder::AddVertex(Vector2 local, Vector2 uv, uint32_t color) {
  UiDrawCmd& c = Current();
  Vector2 p;
  if (!projective_) {
    p = affine_.Apply(local);
  } else {
    const Matrix4x4& m = projection_;
    float x = m.at(0, 0) * local.x + m.at(0, 1) * local.y + m.at(0, 3);
    float y = m.at(1, 0) * local.x + m.at(1, 1) * local.y + m.at(1, 3);
    float w = m.at(3, 0) * local.x + m.at(3, 1) * local.y + m.at(3, 3);
    if (w < 1e-5f) w = 1e-5f;  // behind the camera: the canvas pass skips such canvases
    p = {(x / w * 0.5f + 0.5f) * screen_.x, (y / w * 0.5f + 0.5f) * screen_.y};
  }
  mesh_.vertices.push_back({p, uv, color});
  return c.vertexCount++;
}

void UiMeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  UiDrawCmd& cmd = Current();
  mesh_.indices.push_back(a);
  mesh_.indices.push_back(b);
  mesh_.indices.push_back(c);
  cmd.indexCount += 3;
}

void UiMeshBuilder::AddQuad(const Rect& r, const Rect& uv, uint32_t color) {
  Reserve(4);
  uint32_t i0 = AddVertex(r.min(), uv.min(), color);
  uint32_t i1 = AddVertex({r.x, r.yMax()}, {uv.x, uv.yMax()}, color);
  uint32_t i2 = AddVertex(r.max(), uv.max(), color);
  uint32_t i3 = AddVertex({r.xMax(), r.y}, {uv.xMax(), uv.y}, color);
  AddTriangle(i0, i1, i2);
  AddTriangle(i0, i2, i3);
}

}  // namespace Engine
