#pragma once
// Baked navigation meshes kept on disk. An arena's static geometry is the same every
// time it loads, and baking it costs far more than the rest of the level start, so
// the packed mesh is stored under a key made from the exact input (every vertex and
// index, bit for bit, and the settings the bake reads) and read back on the next
// start. A file that is short, damaged or made for other input is baked over, with
// one warning; a missing one is baked and written without a word.
#include <cstdint>
#include <filesystem>

#include "engine/nav/NavMesh.h"

namespace Engine {

class NavMeshCache {
 public:
  enum class Source : uint8_t { Loaded, Baked, Failed };

  // Files go under folder (created when first written); an empty folder keeps nothing.
  explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Fills mesh for geometry as NavMesh::Build would, from the cache when it holds
  // this bake. Failed: no mesh, as Build fails (and logs).
  Source Build(NavMesh& mesh, const NavGeometry& geometry, const NavBuildSettings& settings) const;

  static uint64_t KeyOf(const NavGeometry& geometry, const NavBuildSettings& settings);
  std::filesystem::path FileFor(uint64_t key) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace Engine
