/*
 * Builds primitive meshes and merges existing ones. Each shape appends vertices, joins them with
 * grid, polygon or fan triangles, and passes the mesh to Finish, which computes bounds and a
 * single sub-mesh. Triangles are wound clockwise seen from outside, so every grid needs the right
 * flip for the directions of its rows and columns. Corners are repeated where faces meet, because
 * each face needs its own normal and uv. Combine lays out its own sub-meshes and so does not use
 * Finish.
 */
#include "engine/render/MeshFactory.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderMath.h"

namespace Engine {

namespace {

// Grows the three arrays together; if the normals fell short, MarkChanged would recompute all of
// them and lose the ones given here.
void AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

// Quads of a (cols x rows) vertex grid starting at `base`, row-major, columns along
// u and rows along v. When cross(u, v) points outward, (00, 10, 01) is clockwise
// from outside; `flip` swaps for grids laid the other way.
void AddGridIndices(Mesh& m, uint32_t base, int cols, int rows, bool flip) {
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      // For a 2 x 2 grid at base 0 the corners are 0, 1, 2 and 3, giving triangles (0, 1, 2) and
      // (1, 3, 2) without flip.
      uint32_t i00 = base + r * cols + c, i10 = i00 + 1, i01 = i00 + cols, i11 = i01 + 1;
      if (!flip) {
        m.indices.insert(m.indices.end(), {i00, i10, i01, i10, i11, i01});
      } else {
        m.indices.insert(m.indices.end(), {i00, i01, i10, i10, i01, i11});
      }
    }
}

// Flat convex polygon; winding picked so the face looks along `normal`.
void AddPolygon(Mesh& m, std::initializer_list<Vector3> points, Vector3 normal) {
  // Taken before the vertices are added, so it is the index of the polygon's first point.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  std::vector<Vector3> pts(points);
  // uv: project on two axes of the face plane.
  Vector3 u = Vector3::Cross(std::fabs(normal.y) > 0.9f ? Vector3::forward() : Vector3::up(), normal).normalized();
  Vector3 v = Vector3::Cross(normal, u);
  Vector3 lo{1e9f, 1e9f, 0}, hi{-1e9f, -1e9f, 0};
  for (const Vector3& p : pts) {
    float a = Vector3::Dot(p, u), b = Vector3::Dot(p, v);
    lo = {std::min(lo.x, a), std::min(lo.y, b), 0};
    hi = {std::max(hi.x, a), std::max(hi.y, b), 0};
  }
  // The uvs stretch the face's bounding rectangle to 0..1; an axis with no extent gets 0 rather
  // than a division by zero.
  for (const Vector3& p : pts) {
    float a = Vector3::Dot(p, u), b = Vector3::Dot(p, v);
    AddVertex(m, p, normal,
              {hi.x > lo.x ? (a - lo.x) / (hi.x - lo.x) : 0.0f, hi.y > lo.y ? (b - lo.y) / (hi.y - lo.y) : 0.0f});
  }
  // The first three points decide the winding for the whole polygon, so they must not lie on one
  // line.
  bool outward = Vector3::Dot(Vector3::Cross(pts[1] - pts[0], pts[2] - pts[0]), normal) > 0;
  // A fan from the first point, valid because the polygon is convex: four points give (0, 1, 2)
  // and (0, 2, 3).
  for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
    if (outward) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    else m.indices.insert(m.indices.end(), {base, base + i + 1, base + i});
  }
}

struct Face {
  Vector3 n, u, v;  // outward normal; u and v span the face as seen from outside
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

// For the +X face, cross(u, v) is (-1, 0, 0), against the normal, so the grid is flipped. The
// other five rows of kFaces come out the same way.
bool FaceFlip(const Face& f) { return Vector3::Dot(Vector3::Cross(f.u, f.v), f.n) < 0; }

MeshPtr Finish(MeshPtr m) {
  // With the list empty, MarkChanged makes one sub-mesh covering all the indices.
  m->subMeshes.clear();
  m->MarkChanged();
  return m;
}

}  // namespace

MeshPtr MeshFactory::Box(Vector3 size) {
  auto m = std::make_shared<Mesh>("Box");
  Vector3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    uint32_t base = static_cast<uint32_t>(m->positions.size());
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        // A corner of the cube from -1 to 1, scaled to the box below. On the +X face with c = 0
        // and r = 1 it is (1, 1, -1); size (2, 4, 6) turns that into (1, 2, -3).
        Vector3 p = f.n + f.u * (c ? 1.0f : -1.0f) + f.v * (r ? 1.0f : -1.0f);
        AddVertex(*m, Vector3::Scale(p, h), f.n, {float(c), float(r)});
      }
    AddGridIndices(*m, base, 2, 2, FaceFlip(f));
  }
  return Finish(m);
}

// Lays a grid over each face of the sharp box, then pulls every point onto the surface at distance
// r from a smaller inner box. Faces stay flat, edges become quarter cylinders and corners parts of
// a sphere.
MeshPtr MeshFactory::RoundedBox(Vector3 size, float radius, int segments) {
  Vector3 h = size * 0.5f;
  // A radius above the smallest half extent would turn the inner box inside out.
  float r = Mathf::Clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::max(1, segments);
  // With no radius the inner box equals the outer one, and the normals below would have no
  // direction.
  if (r <= 1e-5f) return Box(size);
  auto m = std::make_shared<Mesh>("RoundedBox");
  Vector3 inner = h - Vector3::one() * r;
  // Grid coordinates along one face axis, in [-1, 1] of the half extent: the
  // rounded band is sampled evenly in angle (r * tan of 0..45 degrees from the
  // face's flat part), the middle is one flat quad.
  auto coords = [&](float half, float in) {
    std::vector<float> c;
    // With segments 2, in 0.8 and r 0.2 the two loops give about -1, -0.883, -0.8, 0.8, 0.883 and
    // 1.
    for (int k = segments; k >= 0; --k) c.push_back(-(in + r * std::tan(Mathf::PI * 0.25f * k / segments)));
    for (int k = 0; k <= segments; ++k) c.push_back(in + r * std::tan(Mathf::PI * 0.25f * k / segments));
    // Rounding in tan may overshoot slightly; clamping keeps the outermost points on the box edge,
    // where the neighbouring face also ends.
    for (float& x : c) x = Mathf::Clamp(x, -half, half);
    return c;
  };
  for (const Face& f : kFaces) {
    auto axisHalf = [&](Vector3 a) { return std::fabs(Vector3::Dot(a, h)); };
    auto axisInner = [&](Vector3 a) { return std::fabs(Vector3::Dot(a, inner)); };
    std::vector<float> cu = coords(axisHalf(f.u), axisInner(f.u)), cv = coords(axisHalf(f.v), axisInner(f.v));
    uint32_t base = static_cast<uint32_t>(m->positions.size());
    float nh = axisHalf(f.n);
    for (size_t j = 0; j < cv.size(); ++j)
      for (size_t i = 0; i < cu.size(); ++i) {
        // q is on the sharp box and core is the nearest point of the inner box. With half extents
        // 1 and r 0.2, the corner (1, 1, 1) has core (0.8, 0.8, 0.8) and ends up near 0.915 on
        // each axis.
        Vector3 q = f.n * nh + f.u * cu[i] + f.v * cv[j];
        Vector3 core{Mathf::Clamp(q.x, -inner.x, inner.x), Mathf::Clamp(q.y, -inner.y, inner.y),
                     Mathf::Clamp(q.z, -inner.z, inner.z)};
        // Along the face normal q lies r beyond the inner box, so the difference is not zero.
        Vector3 n = (q - core).normalized();
        AddVertex(*m, core + n * r, n, {(cu[i] / axisHalf(f.u) + 1) * 0.5f, (cv[j] / axisHalf(f.v) + 1) * 0.5f});
      }
    AddGridIndices(*m, base, int(cu.size()), int(cv.size()), FaceFlip(f));
  }
  return Finish(m);
}

// Rows of latitude run from the top pole down; columns of longitude go round +Y.
// Along a row the surface moves with +phi, down the rows with -Y; that cross
// product points outward, so the grid needs no flip.
MeshPtr MeshFactory::Sphere(float radius, int segments, int rings) {
  // Three columns and two rings are the fewest that still enclose a volume.
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  auto m = std::make_shared<Mesh>("Sphere");
  for (int j = 0; j <= rings; ++j) {
    float th = Mathf::PI * j / rings;
    // The last column repeats the first one's positions with u = 1. Sharing vertices there would
    // squeeze the whole texture backwards into one strip.
    for (int i = 0; i <= segments; ++i) {
      float ph = 2 * Mathf::PI * i / segments;
      // A unit vector, so it serves as the normal and, times radius, as the position.
      Vector3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      AddVertex(*m, n * radius, n, {float(i) / segments, 1.0f - float(j) / rings});
    }
  }
  AddGridIndices(*m, 0, segments + 1, rings + 1, false);
  return Finish(m);
}

MeshPtr MeshFactory::Capsule(float radius, float height, int segments, int capRings) {
  segments = std::max(3, segments);
  capRings = std::max(1, capRings);
  // The height includes both caps. At twice the radius or less the straight part vanishes and the
  // shape is a sphere; radius 0.5 and height 2 put the cap centres at y = 0.5 and -0.5.
  height = std::max(height, 2 * radius);
  float half = height * 0.5f - radius;
  auto m = std::make_shared<Mesh>("Capsule");
  // Top cap rows 0..capRings, bottom cap rows capRings+1..: the band between the
  // two equator rows is the straight part.
  int rows = 2 * (capRings + 1);
  for (int j = 0; j < rows; ++j) {
    bool top = j <= capRings;
    // With capRings 2 the rows are at 0, 45, 90, 90, 135 and 180 degrees. The equator comes twice,
    // once for each cap centre.
    float th = top ? Mathf::PI * 0.5f * j / capRings : Mathf::PI * 0.5f * (1.0f + float(j - capRings - 1) / capRings);
    float cy = top ? half : -half;
    for (int i = 0; i <= segments; ++i) {
      float ph = 2 * Mathf::PI * i / segments;
      Vector3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      Vector3 p = n * radius + Vector3{0, cy, 0};
      AddVertex(*m, p, n, {float(i) / segments, p.y / height + 0.5f});
    }
  }
  AddGridIndices(*m, 0, segments + 1, rows, false);
  return Finish(m);
}

MeshPtr MeshFactory::Cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>("Cylinder");
  float hy = height * 0.5f;
  // The top row comes first, so rows run down as in Sphere and the side needs no flip.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i <= segments; ++i) {
      float ph = 2 * Mathf::PI * i / segments;
      Vector3 n{std::cos(ph), 0, std::sin(ph)};
      AddVertex(*m, n * radius + Vector3{0, j == 0 ? hy : -hy, 0}, n, {float(i) / segments, j == 0 ? 1.0f : 0.0f});
    }
  AddGridIndices(*m, 0, segments + 1, 2, false);
  // The caps get vertices of their own, since the side's normals are horizontal and would shade
  // the rim wrongly.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap == 0 ? hy : -hy;
    Vector3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
    uint32_t centre = static_cast<uint32_t>(m->positions.size());
    AddVertex(*m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      float ph = 2 * Mathf::PI * i / segments;
      float c = std::cos(ph), s = std::sin(ph);
      AddVertex(*m, {c * radius, y, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < segments; ++i) {
      uint32_t a = centre + 1 + i, b = a + 1;
      // Both rims run the same way round, which is clockwise from outside for only one cap; the
      // test swaps the triangles of the top one.
      bool outward =
          Vector3::Dot(Vector3::Cross(m->positions[a] - m->positions[centre], m->positions[b] - m->positions[centre]),
                       n) > 0;
      if (outward) m->indices.insert(m->indices.end(), {centre, a, b});
      else m->indices.insert(m->indices.end(), {centre, b, a});
    }
  }
  return Finish(m);
}

MeshPtr MeshFactory::Ramp(Vector3 size) {
  auto m = std::make_shared<Mesh>("Ramp");
  Vector3 h = size * 0.5f;
  Vector3 fbl{-h.x, -h.y, -h.z}, fbr{h.x, -h.y, -h.z};  // front bottom edge
  Vector3 bbl{-h.x, -h.y, h.z}, bbr{h.x, -h.y, h.z};    // back bottom edge
  Vector3 btl{-h.x, h.y, h.z}, btr{h.x, h.y, h.z};      // back top edge
  // The ramp rises from the edge at -Z to full height at +Z. For equal height and depth the normal
  // is about (0, 0.707, -0.707).
  Vector3 slope = Vector3::Cross(btl - fbl, fbr - fbl).normalized();
  if (slope.y < 0) slope = -slope;
  // AddPolygon picks the winding, so the corners only have to follow the outline in either
  // direction.
  AddPolygon(*m, {fbl, fbr, bbr, bbl}, Vector3::down());
  AddPolygon(*m, {bbl, bbr, btr, btl}, Vector3::forward());
  AddPolygon(*m, {fbl, fbr, btr, btl}, slope);
  AddPolygon(*m, {fbl, bbl, btl}, Vector3::left());
  AddPolygon(*m, {fbr, bbr, btr}, Vector3::right());
  return Finish(m);
}

MeshPtr MeshFactory::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  auto m = std::make_shared<Mesh>("Plane");
  // Vertices per side, one more than the quads: 2 subdivisions make 9 vertices and 8 triangles.
  int n = subdivisions + 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      float s = float(i) / subdivisions, t = float(j) / subdivisions;
      AddVertex(*m, {(s - 0.5f) * width, 0, (t - 0.5f) * depth}, Vector3::up(), {s, t});
    }
  // Columns along +X, rows along +Z: cross(X, Z) = -Y, so flip to face up.
  AddGridIndices(*m, 0, n, n, true);
  return Finish(m);
}

MeshPtr MeshFactory::Combine(std::span<const CombineInstance> parts, const std::string& name) {
  auto m = std::make_shared<Mesh>(name);
  int slots = 0;
  for (const CombineInstance& p : parts) slots = std::max(slots, p.slot + 1);
  // At least one slot, so an empty list of parts still yields a mesh with one empty sub-mesh.
  std::vector<std::vector<uint32_t>> bySlot(std::max(slots, 1));
  for (const CombineInstance& p : parts) {
    if (!p.mesh) {
      Log::Warning(Cat("Combine '", name, "': a part has no mesh, skipped"));
      continue;
    }
    if (p.slot < 0) {
      Log::Warning(Cat("Combine '", name, "': negative slot ", p.slot, ", part skipped"));
      continue;
    }
    const Mesh& src = *p.mesh;
    uint32_t base = static_cast<uint32_t>(m->positions.size());
    // Normals go through the inverse transpose so non-uniform scale keeps them right.
    Matrix4x4 normalMatrix = RenderMath::Inverse(p.transform);
    // All the part's vertices are copied, even when only one sub-mesh is used, so its indices need
    // just base added.
    for (size_t i = 0; i < src.positions.size(); ++i) {
      Vector3 n = i < src.normals.size() ? src.normals[i] : Vector3::up();
      // Row and column are swapped in at(), which applies the transpose of the inverse without
      // building it.
      Vector3 wn{normalMatrix.at(0, 0) * n.x + normalMatrix.at(1, 0) * n.y + normalMatrix.at(2, 0) * n.z,
                 normalMatrix.at(0, 1) * n.x + normalMatrix.at(1, 1) * n.y + normalMatrix.at(2, 1) * n.z,
                 normalMatrix.at(0, 2) * n.x + normalMatrix.at(1, 2) * n.y + normalMatrix.at(2, 2) * n.z};
      AddVertex(*m, p.transform.MultiplyPoint(src.positions[i]), wn.normalized(),
                i < src.uvs.size() ? src.uvs[i] : Vector2{});
    }
    Vector3 c0{p.transform.at(0, 0), p.transform.at(1, 0), p.transform.at(2, 0)};
    Vector3 c1{p.transform.at(0, 1), p.transform.at(1, 1), p.transform.at(2, 1)};
    Vector3 c2{p.transform.at(0, 2), p.transform.at(1, 2), p.transform.at(2, 2)};
    // The columns are the transformed axes, and a negative triple product means the transform
    // mirrors. Scale (-1, 1, 1) gives -1; without the swap below, its triangles would face inward.
    bool mirrored = Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0;
    std::vector<uint32_t>& out = bySlot[p.slot];
    auto addRange = [&](uint32_t start, uint32_t count) {
      // Takes whole triangles only, and stops at the end of the source indices if the range runs
      // past them.
      for (uint32_t k = start; k + 3 <= start + count && k + 2 < src.indices.size(); k += 3) {
        uint32_t a = src.indices[k] + base, b = src.indices[k + 1] + base, c = src.indices[k + 2] + base;
        if (mirrored) std::swap(b, c);
        out.insert(out.end(), {a, b, c});
      }
    };
    // A negative subMesh asks for the whole mesh, as does a source that has no sub-meshes.
    if (p.subMesh < 0 || src.subMeshes.empty()) {
      addRange(0, static_cast<uint32_t>(src.indices.size()));
    } else if (p.subMesh < src.SubMeshCount()) {
      addRange(src.subMeshes[p.subMesh].indexStart, src.subMeshes[p.subMesh].indexCount);
    } else {
      Log::Warning(Cat("Combine '", name, "': sub-mesh ", p.subMesh, " not in '", src.name, "'"));
    }
  }
  // Every slot gets a sub-mesh, even an unused one, so the sub-mesh index equals the slot. Parts
  // in slots 0 and 2 give three sub-meshes, the middle one empty.
  for (const auto& list : bySlot) {
    m->subMeshes.push_back({static_cast<uint32_t>(m->indices.size()), static_cast<uint32_t>(list.size())});
    m->indices.insert(m->indices.end(), list.begin(), list.end());
  }
  // Called directly because Finish would clear the sub-meshes just laid out.
  m->MarkChanged();
  return m;
}

}  // namespace Engine
