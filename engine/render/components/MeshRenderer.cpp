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

// Shapes that print alike share a mesh (the key above); this one tells every shape apart.
std::unordered_map<std::string, MeshPtr> g_seenShapes;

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

// Segments and rings a round shape is drawn with where its content leaves them at 0.
struct Tessellation {
  int segments, rings;
};
constexpr Tessellation kCapsule{16, 4}, kCylinder{16, 0}, kSphere{24, 12};

MeshPtr Make(const MeshRenderer::PrimitiveSpec& s) {
  const std::string& p = s.primitive;
  if (p == "box") return MeshFactory::Box(s.size);
  if (p == "roundedBox") return MeshFactory::RoundedBox(s.size, s.radius, Or(s.segments, 3));
  if (p == "capsule")
    return MeshFactory::Capsule(s.radius, s.height, Or(s.segments, kCapsule.segments), Or(s.rings, kCapsule.rings));
  if (p == "cylinder") return MeshFactory::Cylinder(s.radius, s.height, Or(s.segments, kCylinder.segments));
  if (p == "sphere") return MeshFactory::Sphere(s.radius, Or(s.segments, kSphere.segments), Or(s.rings, kSphere.rings));
  if (p == "ramp") return MeshFactory::Ramp(s.size);
  if (p == "plane") return MeshFactory::Plane(s.width, s.depth, Or(s.segments, 1));
  return nullptr;
}

// How far a circle of `radius` drawn with `steps` chords over its full turn strays from
// the true circle, which the finer form lies closer to.
float ChordError(float radius, int steps) { return radius * (1.0f - std::cos(Mathf::PI / float(steps))); }

// Round primitives also get a form with half the segments and rings (never more than
// the full form has), for where they are small on screen: a character's arm is a few
// pixels wide in a race but not in the shop.
void AttachDistantForm(Mesh& mesh, const MeshRenderer::PrimitiveSpec& s) {
  struct Round {
    const char* primitive;
    Tessellation defaults;
    int fewestRings;
    int ringSteps;  // chords a whole turn would take at a ring's spacing, per ring; 0: no rings
  };
  static constexpr Round kRound[] = {{"capsule", kCapsule, 1, 4}, {"sphere", kSphere, 3, 2}, {"cylinder", kCylinder, 0, 0}};
  const Round* round = nullptr;
  for (const Round& r : kRound)
    if (s.primitive == r.primitive) round = &r;
  if (!round) return;
  MeshRenderer::PrimitiveSpec coarse = s;
  int segments = Or(s.segments, round->defaults.segments), rings = Or(s.rings, round->defaults.rings);
  coarse.segments = std::min(segments, std::max(6, segments / 2));
  coarse.rings = round->ringSteps ? std::min(rings, std::max(round->fewestRings, rings / 2)) : s.rings;
  if (coarse.segments == segments && (!round->ringSteps || coarse.rings == rings)) return;
  float error = ChordError(s.radius, coarse.segments);
  if (round->ringSteps) error += ChordError(s.radius, round->ringSteps * coarse.rings);
  mesh.SetDistantForm(Make(coarse), error);
}

}  // namespace

MeshPtr MeshRenderer::Primitive(const PrimitiveSpec& shape) {
  // Shapes already seen, by their exact values: formatting the shared key costs more
  // than the rest of a brick's set-up, and a level asks for the same few shapes often.
  std::string exact = ExactKeyOf(shape);
  std::lock_guard<std::mutex> lock(g_primitivesMutex);
  if (auto it = g_seenShapes.find(exact); it != g_seenShapes.end()) return it->second;
  std::string key = KeyOf(shape);
  if (auto it = g_primitives.find(key); it != g_primitives.end()) {
    g_seenShapes.emplace(std::move(exact), it->second);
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
  g_seenShapes.emplace(std::move(exact), mesh);
  return mesh;
}

}  // namespace Engine
