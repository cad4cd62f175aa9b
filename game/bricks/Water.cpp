/*
 * Draws a square sheet of vertices whose heights come from summed noise that shifts over time.
 * Awake builds the mesh once, with its texture coordinates and triangles; after that Update
 * rewrites positions and normals and then advances the noise offset. A Size below 1 leaves the
 * mesh pointer null, which Update takes as the sign to do nothing. The noise reads a permutation
 * table filled from a fixed seed, so the pattern is the same in every run.
 */
#include "game/bricks/Water.h"

#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/components/MeshRenderer.h"

namespace Zelvan::Entity::Environment {

namespace {
// A fixed permutation (any shuffle of 0..255 would do; this one is made once).
struct Permutation {
  // The 256 entries are stored twice so that lookups need no wrapping: the largest index used,
  // p[xi] + yi + 1, is 255 + 255 + 1 = 511.
  uint8_t p[512];
  Permutation() {
    uint8_t base[256];
    for (int i = 0; i < 256; ++i) base[i] = static_cast<uint8_t>(i);
    uint32_t s = 0x2545F491u;
    // A Fisher-Yates shuffle driven by xorshift. The start state must not be 0, because xorshift
    // would then stay at 0.
    for (int i = 255; i > 0; --i) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      int j = static_cast<int>(s % static_cast<uint32_t>(i + 1));
      uint8_t t = base[i];
      base[i] = base[j];
      base[j] = t;
    }
    for (int i = 0; i < 512; ++i) p[i] = base[i & 255];
  }
};
const Permutation kPerm;

// Rises from 0 to 1 with a flat slope at both ends, so neighbouring noise cells join without a
// crease. Fade(0.5) is 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
// The low three bits of the hash choose one of eight gradient directions; the result is its dot
// product with the offset from that corner.
float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

float Water::PerlinNoise(float x, float y) {
  float fx = std::floor(x), fy = std::floor(y);
  // The mask repeats the noise every 256 units and also works below zero: -1 & 255 is 255.
  int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
  float dx = x - fx, dy = y - fy;
  float u = Fade(dx), v = Fade(dy);
  const uint8_t* p = kPerm.p;
  int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1], ba = p[p[xi + 1] + yi], bb = p[p[xi + 1] + yi + 1];
  float n =
      Lerp(Lerp(Grad(aa, dx, dy), Grad(ba, dx - 1, dy), u), Lerp(Grad(ab, dx, dy - 1), Grad(bb, dx - 1, dy - 1), u), v);
  // n lies in about [-1, 1]; map to [0, 1].
  float out = n * 0.5f + 0.5f;
  return out < 0.0f ? 0.0f : (out > 1.0f ? 1.0f : out);
}

void Water::Awake() {
  if (Size < 1) {
    Engine::Log::Warning(Engine::Cat("Water on '", gameObject()->name(), "' has Size ", Size, "; nothing to draw"));
    return;
  }
  // Size cells need Size + 1 vertices a side. Size 10 gives 121 vertices and 600 indices.
  const uint32_t row = static_cast<uint32_t>(Size) + 1;
  mesh_ = std::make_shared<Engine::Mesh>("Water");
  mesh_->positions.resize(static_cast<size_t>(row) * row);
  mesh_->uvs.resize(mesh_->positions.size());
  mesh_->indices.reserve(static_cast<size_t>(Size) * Size * 6);
  for (uint32_t x = 0; x < row; ++x)
    for (uint32_t z = 0; z < row; ++z)
      mesh_->uvs[x * row + z] = {static_cast<float>(x) / static_cast<float>(Size),
                                 static_cast<float>(z) / static_cast<float>(Size)};
  // Two triangles per cell, clockwise seen from above.
  for (uint32_t x = 0; x + 1 < row; ++x)
    for (uint32_t z = 0; z + 1 < row; ++z) {
      // Vertices are stored by x, then z, so adding row moves one step in x. With Size 10 the
      // first cell has corners 0, 1, 11 and 12, giving triangles 0, 1, 12 and 0, 12, 11.
      uint32_t i00 = x * row + z, i01 = i00 + 1, i10 = i00 + row, i11 = i10 + 1;
      mesh_->indices.insert(mesh_->indices.end(), {i00, i01, i11, i00, i11, i10});
    }
  Rebuild();
  if (auto* r = GetComponent<Engine::MeshRenderer>()) r->SetSharedMesh(mesh_);
  else Engine::Log::Warning(Engine::Cat("Water on '", gameObject()->name(), "' has no mesh renderer to draw with"));
}

// Hot path: one pass over the vertices, in place.
void Water::Rebuild() {
  const int row = Size + 1;
  auto* pos = mesh_->positions.data();
  for (int x = 0; x < row; ++x)
    for (int z = 0; z < row; ++z) {
      // Higher octaves are finer and also taller. With octaves 3 and height 1, octaves 1 and 2 add
      // up to 1 and 2, so y lies between 0 and 3. With octaves 1 the loop is empty and the sheet
      // stays flat.
      float y = 0.0f;
      // Octave 0 is weighted by 0: it adds nothing, so it is not sampled.
      for (int o = 1; o < octaves; ++o) {
        float fo = static_cast<float>(o);
        // The offset is scaled together with the position, so the octaves drift across the sheet
        // at the same pace.
        y += PerlinNoise((off + frequency * static_cast<float>(x) / 10.0f) * fo,
                         (off + frequency * static_cast<float>(z) / 10.0f) * fo) *
             height * fo;
      }
      pos[x * row + z] = {static_cast<float>(x), y, static_cast<float>(z)};
    }
  mesh_->RecalculateNormals();
  mesh_->MarkChanged();
}

void Water::Update() {
  if (!mesh_) return;
  Rebuild();
  // At speed 1 the offset grows by 0.01 a frame, so octave 1 moves on by one noise cell in 100
  // frames.
  off += speed / 100.0f;
}

}  // namespace Zelvan::Entity::Environment
