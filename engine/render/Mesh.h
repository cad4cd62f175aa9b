#pragma once
// Triangle mesh kept on the CPU; backends upload it on first use and again when
// its version changes. Triangles are clockwise seen from outside (the winding the
// game's content was authored with), so cross(b - a, c - a) points outward.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

// One material slot: a range of the index list.
struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  Mesh();
  explicit Mesh(std::string name);

  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;

  // Unique for the process; backends key their GPU copies on it.
  uint32_t Id() const { return id_; }
  // Bumped by MarkChanged; renderers and backends compare it to refresh.
  uint32_t Version() const { return version_; }
  const Bounds& bounds() const { return bounds_; }
  int SubMeshCount() const { return static_cast<int>(subMeshes.size()); }
  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }

  // Call after editing the arrays: recomputes bounds, fills missing normals/uvs,
  // puts everything in one sub-mesh when none was given, and bumps the version.
  void MarkChanged();
  void RecalculateNormals();
  // False (with the reason) for index out of range, mismatched arrays or bad sub-meshes.
  bool Validate(std::string* why = nullptr) const;

  // A coarser copy to draw where this mesh is small on screen: none of its points lies
  // further than `error` (object units) from this mesh. It has the same sub-meshes.
  // Dropped from use once this mesh changes.
  void SetDistantForm(std::shared_ptr<const Mesh> coarse, float error);
  const Mesh* DistantForm() const { return distantVersion_ == version_ ? distant_.get() : nullptr; }
  float DistantError() const { return distantError_; }

 private:
  uint32_t id_;
  uint32_t version_ = 1;
  Bounds bounds_;
  std::shared_ptr<const Mesh> distant_;
  float distantError_ = 0;
  uint32_t distantVersion_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace Engine
