/*
 * Builds each primitive shape and checks its counts, unit normals, outward winding and bounds,
 * then checks how Combine merges meshes and how MarkChanged refreshes an edited one. The shapes
 * share one parameterised test fed by a table of cases, while properties special to a shape have
 * tests of their own. InwardTriangles serves both the table and the Combine tests, since a
 * transform can turn a mesh inside out.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/render/MeshFactory.h"

using namespace Engine;

namespace {

// Every triangle with area must wind clockwise from outside: its geometric normal
// agrees with the vertex normals. Returns the number that do not.
int InwardTriangles(const Mesh& m) {
  int bad = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Clockwise order gives the outward normal here: (0,0,0), (0,1,0), (1,0,0) yields (0,0,-1),
    // towards a viewer at -Z.
    Vector3 n = Vector3::Cross(b - a, c - a);
    // The length is twice the triangle's area. Collapsed triangles, such as those at a sphere's
    // pole, have no direction to compare.
    if (n.magnitude() < 1e-7f) continue;
    Vector3 vn = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    // Only the sign matters, so the summed normals need no scaling. A zero dot counts as bad too.
    if (Vector3::Dot(n, vn) <= 0) ++bad;
  }
  return bad;
}

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct ShapeCase {
  const char* name;
  std::function<MeshPtr()> make;
  size_t vertices, triangles;  // 0: not checked
  Vector3 size;                // expected bounds size
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, CountsNormalsWindingAndBounds) {
  const ShapeCase& c = GetParam();
  MeshPtr m = c.make();
  ASSERT_TRUE(m);
  std::string why;
  EXPECT_TRUE(m->Validate(&why)) << why;
  if (c.vertices) {
    EXPECT_EQ(m->VertexCount(), c.vertices);
  }
  if (c.triangles) {
    EXPECT_EQ(m->TriangleCount(), c.triangles);
  }
  EXPECT_GT(m->TriangleCount(), 0u);
  // Fatal on failure, because the next line reads subMeshes[0].
  ASSERT_EQ(m->SubMeshCount(), 1);
  EXPECT_EQ(m->subMeshes[0].indexCount, m->indices.size());
  for (const Vector3& n : m->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
  EXPECT_EQ(InwardTriangles(*m), 0) << c.name;
  ExpectNear(m->bounds().size(), c.size);
  ExpectNear(m->bounds().center, Vector3::zero());
}

// A grid of n cells needs n + 1 vertices along a side, and a closed ring repeats its seam column:
// the 24 x 12 sphere has 25 * 13 vertices. Each cylinder cap adds 14, a rim of 13 and a centre.
// The capsule asked to be 0.2 high still measures 1, the height of its two caps. The last argument
// names the tests, so case names must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, MeshShapes,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                    // Four vertices for each of six faces: corners are not shared, so each face
                    // keeps its own flat normal.
                    return MeshFactory::Box({2, 1, 3});
                  },
                  24,
                  12,
                  {2, 1, 3}},
        ShapeCase{"roundedBox",
                  [] {
                    // Each face is a grid of 8 x 8 vertices, or 7 x 7 cells: 3 for each rounded
                    // edge and 1 between them.
                    return MeshFactory::RoundedBox({2, 1, 3}, 0.2f, 3);
                  },
                  6 * 8 * 8,
                  6 * 7 * 7 * 2,
                  {2, 1, 3}},
        ShapeCase{"roundedBoxHugeRadius",
                  [] {
                    // A radius of 5 cannot fit in a unit box; the bounds must still come out as 1.
                    return MeshFactory::RoundedBox({1, 1, 1}, 5.0f, 2);
                  },
                  0,
                  0,
                  {1, 1, 1}},
        ShapeCase{"capsule", [] { return MeshFactory::Capsule(0.5f, 2.0f, 16, 4); }, 17 * 10, 16 * 9 * 2, {1, 2, 1}},
        ShapeCase{"capsuleShorterThanCaps", [] { return MeshFactory::Capsule(0.5f, 0.2f); }, 0, 0, {1, 1, 1}},
        ShapeCase{"cylinder",
                  [] { return MeshFactory::Cylinder(0.5f, 2.0f, 12); },
                  13 * 2 + 2 * 14,
                  12 * 2 + 2 * 12,
                  {1, 2, 1}},
        ShapeCase{"sphere", [] { return MeshFactory::Sphere(0.5f, 24, 12); }, 25 * 13, 24 * 12 * 2, {1, 1, 1}},
        ShapeCase{"ramp",
                  [] {
                    // Three quads and two triangular sides with unshared vertices: 18 vertices, 8
                    // triangles.
                    return MeshFactory::Ramp({2, 1, 4});
                  },
                  4 + 4 + 4 + 3 + 3,
                  2 + 2 + 2 + 1 + 1,
                  {2, 1, 4}},
        ShapeCase{"plane", [] { return MeshFactory::Plane(10, 6, 4); }, 25, 32, {10, 0, 6}}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST(MeshFactory, RoundedBoxSurfaceIsRoundAtCornersAndFlatOnFaces) {
  MeshPtr m = MeshFactory::RoundedBox({2, 2, 2}, 0.5f, 4);
  // Every vertex lies at `radius` from the inner box: the shape is a true rounded box.
  for (const Vector3& p : m->positions) {
    // The inner box reaches 1 - 0.5 = 0.5 from the centre, and clamping finds its nearest point.
    // For (1, 0.2, 0) that is (0.5, 0.2, 0), at distance 0.5.
    Vector3 core{Mathf::Clamp(p.x, -0.5f, 0.5f), Mathf::Clamp(p.y, -0.5f, 0.5f), Mathf::Clamp(p.z, -0.5f, 0.5f)};
    EXPECT_NEAR((p - core).magnitude(), 0.5f, 1e-4f);
  }
}

TEST(MeshFactory, RampSlopeFacesUpAndBack) {
  MeshPtr m = MeshFactory::Ramp({1, 1, 1});
  // Without this flag the test would pass on a mesh with no slope at all, as the checks inside the
  // loop would not run.
  bool found = false;
  for (const Vector3& n : m->normals)
    if (n.y > 0.1f) {
      found = true;
      EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4f);
      EXPECT_NEAR(n.z, -std::sqrt(0.5f), 1e-4f);  // faces the low front edge
    }
  EXPECT_TRUE(found);
}

TEST(MeshFactory, CombinePlacesPartsInSlotsThroughTransforms) {
  MeshPtr body = MeshFactory::Capsule(0.5f, 2.0f);
  MeshPtr eye = MeshFactory::Sphere(0.1f, 8, 4);
  CombineInstance parts[] = {
      {body.get(), Matrix4x4::TRS({0, 1, 0}, Quaternion::identity(), Vector3::one()), 0},
      {eye.get(), Matrix4x4::TRS({-0.2f, 1.6f, 0.45f}, Quaternion::identity(), Vector3::one()), 1},
      {eye.get(), Matrix4x4::TRS({0.2f, 1.6f, 0.45f}, Quaternion::identity(), Vector3::one()), 1},
  };
  // The last field of a part is its slot. Both eyes use slot 1, so they merge into one sub-mesh
  // with twice the indices.
  MeshPtr m = MeshFactory::Combine(parts, "Character");
  ASSERT_EQ(m->SubMeshCount(), 2);
  EXPECT_EQ(m->subMeshes[0].indexCount, body->indices.size());
  EXPECT_EQ(m->subMeshes[1].indexCount, eye->indices.size() * 2);
  EXPECT_EQ(m->VertexCount(), body->VertexCount() + 2 * eye->VertexCount());
  EXPECT_EQ(InwardTriangles(*m), 0);
  // The capsule is 2 high and raised by 1, so it spans 0 to 2. The eyes stick out in front: 0.45 +
  // 0.1 = 0.55, past the capsule's 0.5.
  EXPECT_NEAR(m->bounds().min().y, 0.0f, 1e-4f);
  EXPECT_NEAR(m->bounds().max().y, 2.0f, 1e-4f);
  EXPECT_NEAR(m->bounds().max().z, 0.55f, 1e-4f);
  std::string why;
  EXPECT_TRUE(m->Validate(&why)) << why;
}

TEST(MeshFactory, CombineKeepsOutsideOutThroughMirrorAndNonUniformScale) {
  MeshPtr sphere = MeshFactory::Sphere(0.5f);
  CombineInstance parts[] = {
      {sphere.get(), Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 30, 0), {-1, 1, 1}), 0},
      {sphere.get(), Matrix4x4::TRS({3, 0, 0}, Quaternion::identity(), {4, 0.5f, 1}), 0},
  };
  // Scaling x by -1 reverses the winding of the first sphere, so it passes only if Combine flips
  // those triangles back.
  MeshPtr m = MeshFactory::Combine(parts);
  EXPECT_EQ(InwardTriangles(*m), 0);
  // The squashed sphere is an ellipsoid with semi-axes (2, 0.25, 0.5); its true
  // normal is proportional to (x/a^2, y/b^2, z/c^2).
  for (size_t i = sphere->VertexCount(); i < m->VertexCount(); ++i) {
    // The second part's vertices follow the first's, hence the loop's start; removing its offset
    // of 3 centres the ellipsoid for the formula.
    Vector3 p = m->positions[i] - Vector3{3, 0, 0};
    // Divisors are the squared semi-axes: radius 0.5 times scale (4, 0.5, 1) gives 2, 0.25 and
    // 0.5.
    Vector3 expected = Vector3{p.x / 4.0f, p.y / 0.0625f, p.z / 0.25f}.normalized();
    ExpectNear(m->normals[i], expected, 1e-3f);
  }
}

TEST(MeshFactory, CombineSkipsMissingPartsWithAWarning) {
  MeshPtr box = MeshFactory::Box();
  CombineInstance parts[] = {{nullptr, {}, 0}, {box.get(), {}, 0}};
  LogCapture log;
  MeshPtr m = MeshFactory::Combine(parts, "Broken");
  EXPECT_EQ(log.Count(LogLevel::Warning, "no mesh"), 1);
  // The null part is left out, and the rest is still combined.
  EXPECT_EQ(m->VertexCount(), box->VertexCount());
}

TEST(Mesh, MarkChangedBumpsVersionAndBoundsAndRejectsBadIndices) {
  Mesh m("tri");
  m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  m.indices = {0, 1, 2};
  uint32_t v = m.Version();
  m.MarkChanged();
  EXPECT_GT(m.Version(), v);
  // No normals were assigned above: MarkChanged filled them in from the triangle.
  EXPECT_EQ(m.normals.size(), 3u);
  ExpectNear(m.normals[0], {0, 0, -1});  // clockwise seen from -Z
  ExpectNear(m.bounds().max(), {1, 1, 0});
  // With three vertices the highest valid index is 2.
  m.indices = {0, 1, 7};
  LogCapture log;
  m.MarkChanged();
  EXPECT_EQ(log.Count(LogLevel::Error, "out of range"), 1);
}

}  // namespace
