/*
 * Keeps a mesh's derived data in step with its editable arrays. MarkChanged fills gaps, recomputes
 * bounds, validates and then raises the version, which tells users to refresh and retires a
 * distant form set earlier.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace Engine {

namespace {
uint32_t NextMeshId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::Mesh(std::string name_) : name(std::move(name_)), id_(NextMeshId()) {}

void Mesh::SetDistantForm(std::shared_ptr<const Mesh> coarse, float error) {
  if (coarse && coarse->SubMeshCount() != SubMeshCount()) coarse = nullptr;  // materials would not line up
  distant_ = std::move(coarse);
  distantError_ = std::max(0.0f, error);
  // Ties the coarse mesh to the current version. Versions start at 1, so 0 marks that there is
  // none.
  distantVersion_ = distant_ ? version_ : 0;
}

void Mesh::MarkChanged() {
  // Only a differing count triggers this. After moving vertices without adding any, call
  // RecalculateNormals first if the shading should follow.
  if (normals.size() != positions.size()) RecalculateNormals();
  if (uvs.size() != positions.size()) uvs.resize(positions.size());
  if (subMeshes.empty()) subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
  if (positions.empty()) {
    bounds_ = {};
  } else {
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    // Stored as centre and half extents: x from -1 to 3 gives centre 1 and half extent 2.
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  std::string why;
  if (!Validate(&why)) Log::Error(Cat("Mesh '", name, "': ", why));
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3{});
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // MarkChanged calls this before Validate, so bad indices must be skipped here.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product is left unnormalized: its length is twice the triangle's area, so larger
    // triangles weigh more in the vertex normal.
    Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    n = n.normalized();
    // A vertex used by no triangle has a zero sum and gets up instead.
    if (n.sqrMagnitude() == 0) n = Vector3::up();
  }
}

bool Mesh::Validate(std::string* why) const {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (normals.size() != positions.size()) return fail("normals and positions differ in count");
  if (uvs.size() != positions.size()) return fail("uvs and positions differ in count");
  if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
  for (uint32_t i : indices)
    if (i >= positions.size()) return fail(Cat("index ", i, " out of range (", positions.size(), " vertices)"));
  // The sum is taken in 64 bits because a 32-bit one could wrap: 4294967295 + 3 would become 2 and
  // pass.
  for (const SubMesh& s : subMeshes)
    if (uint64_t(s.indexStart) + s.indexCount > indices.size() || s.indexCount % 3 != 0)
      return fail("sub-mesh range outside the index list");
  return true;
}

}  // namespace Engine
