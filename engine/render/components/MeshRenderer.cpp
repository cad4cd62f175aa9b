#include "engine/render/components/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/MeshFactory.h"

namespace Engine {
namespace {

std::mutex g_primitivesMutex;
// Shared for the life of the process: primitives are small and a level names few
// distinct ones, and sharing is what lets equal bricks batch.
std::unordered_map<std::string, MeshPtr> g_primitives;

std::string KeyOf(const MeshRenderer::PrimitiveSpec& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s|%g,%g,%g|%g|%g|%g|%g|%d|%d", s.primitive.c_str(), s.size.x, s.size.y, s.size.z,
                s.radius, s.height, s.width, s.depth, s.segments, s.rings);
  return buf;
}

// Specs that print alike share a mesh (the key above); this one tells every spec apart.
std::unordered_map<std::string, MeshPtr> g_seenSpecs;

std::string ExactKeyOf(const MeshRenderer::PrimitiveSpec& s) {
  const float floats[] = {s.size.x, s.size.y, s.size.z, s.radius, s.height, s.width, s.depth};
  const int ints[] = {s.segments, s.rings};
  std::string key(sizeof floats + sizeof ints, '\0');
  std::memcpy(key.data(), floats, sizeof floats);
  std::memcpy(key.data() + sizeof floats, ints, sizeof ints);
  key += s.primitive;
  return key;
}

int Or(int value, int fallback) { return value > 0 ? value : fallback; }

MeshPtr Make(const MeshRenderer::PrimitiveSpec& s) {
  const std::string& p = s.primitive;
  if (p == "box") return MeshFactory::Box(s.size);
  if (p == "roundedBox") return MeshFactory::RoundedBox(s.size, s.radius, Or(s.segments, 3));
  if (p == "capsule") return MeshFactory::Capsule(s.radius, s.height, Or(s.segments, 16), Or(s.rings, 4));
  if (p == "cylinder") return MeshFactory::Cylinder(s.radius, s.height, Or(s.segments, 16));
  if (p == "sphere") return MeshFactory::Sphere(s.radius, Or(s.segments, 24), Or(s.rings, 12));
  if (p == "ramp") return MeshFactory::Ramp(s.size);
  if (p == "plane") return MeshFactory::Plane(s.width, s.depth, Or(s.segments, 1));
  return nullptr;
}

// How far a circle of `radius` drawn with `steps` chords over its full turn strays from
// the true circle, which the finer form lies closer to.
float ChordError(float radius, int steps) { return radius * (1.0f - std::cos(Mathf::PI / float(steps))); }

// Round primitives also get a form with half the segments, for where they are small on
// screen: a character's arm is a few pixels wide in a race but not in the shop.
void AttachDistantForm(Mesh& mesh, const MeshRenderer::PrimitiveSpec& s) {
  const std::string& p = s.primitive;
  if (p == "capsule") {
    int seg = std::max(6, Or(s.segments, 16) / 2), caps = std::max(1, Or(s.rings, 4) / 2);
    if (seg < Or(s.segments, 16) || caps < Or(s.rings, 4))
      mesh.SetDistantForm(MeshFactory::Capsule(s.radius, s.height, seg, caps),
                          ChordError(s.radius, seg) + ChordError(s.radius, 4 * caps));
  } else if (p == "sphere") {
    int seg = std::max(6, Or(s.segments, 24) / 2), rings = std::max(3, Or(s.rings, 12) / 2);
    if (seg < Or(s.segments, 24) || rings < Or(s.rings, 12))
      mesh.SetDistantForm(MeshFactory::Sphere(s.radius, seg, rings),
                          ChordError(s.radius, seg) + ChordError(s.radius, 2 * rings));
  } else if (p == "cylinder") {
    int seg = std::max(6, Or(s.segments, 16) / 2);
    if (seg < Or(s.segments, 16))
      mesh.SetDistantForm(MeshFactory::Cylinder(s.radius, s.height, seg), ChordError(s.radius, seg));
  }
}

}  // namespace

MeshPtr MeshRenderer::Primitive(const PrimitiveSpec& shape) {
  // Specs already seen, by their exact values: formatting the shared key costs more
  // than the rest of a brick's set-up, and a level asks for the same few specs often.
  std::string exact = ExactKeyOf(shape);
  std::lock_guard<std::mutex> lock(g_primitivesMutex);
  if (auto it = g_seenSpecs.find(exact); it != g_seenSpecs.end()) return it->second;
  std::string key = KeyOf(shape);
  if (auto it = g_primitives.find(key); it != g_primitives.end()) {
    g_seenSpecs.emplace(std::move(exact), it->second);
    return it->second;
  }
  MeshPtr mesh = Make(shape);
  if (!mesh) {
    Log::Error(Cat("Unknown primitive mesh '", shape.primitive,
                   "' (box, roundedBox, capsule, cylinder, sphere, ramp or plane)"));
    return nullptr;
  }
  mesh->name = shape.primitive;
  AttachDistantForm(*mesh, shape);
  g_primitives.emplace(std::move(key), mesh);
  g_seenSpecs.emplace(std::move(exact), mesh);
  return mesh;
}

}  // namespace Engine
