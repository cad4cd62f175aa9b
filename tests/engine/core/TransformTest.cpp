/*
 * Checks that the world values a transform caches stay right when something above it changes. Two
 * helpers work out position and rotation afresh from the local values, and each case compares the
 * cached results with them. A case builds its own small hierarchy, reads the leaf to fill the
 * caches, applies one change and reads again. The version number must grow with a change that
 * concerns the leaf and stay put otherwise.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// World values straight from the locals, with nothing remembered in between.
Vector3 WorldPosition(const Transform* t) {
  // Climbs from parent to parent, applying scale, then rotation, then position. A local (1,0,0)
  // under an unturned parent at (0,0,2) with scale 2 gives (2,0,2). Another order would give
  // different results.
  Vector3 p = t->localPosition();
  for (const Transform* up = t->parent(); up; up = up->parent())
    p = up->localPosition() + up->localRotation() * Vector3::Scale(up->localScale(), p);
  return p;
}

Quaternion WorldRotation(const Transform* t) {
  // Each parent's rotation goes on the left, since the product is not commutative and the child's
  // turn applies first.
  Quaternion q = t->localRotation();
  for (const Transform* up = t->parent(); up; up = up->parent()) q = up->localRotation() * q;
  return q;
}

class TransformTest : public TestSupport::EngineTest {};

// The world position, rotation and version a transform remembers must follow every
// change above it, however the change is made; each case reads the leaf first so
// that stale remembered values would show.
TEST_F(TransformTest, RememberedWorldValuesFollowEveryChangeAbove) {
  struct Case {
    const char* name;
    // All cases take the same four transforms and leave unnamed those they do not use.
    std::function<void(Transform* root, Transform* mid, Transform* leaf, Transform* other)> change;
  };
  const Case cases[] = {
      {"root moved", [](Transform* r, Transform*, Transform*, Transform*) { r->SetPosition({1, 2, 3}); }},
      {"middle turned",
       [](Transform*, Transform* m, Transform*, Transform*) { m->SetLocalRotation(Quaternion::Euler({0, 90, 0})); }},
      {"middle scaled", [](Transform*, Transform* m, Transform*, Transform*) { m->SetLocalScale({2, 2, 2}); }},
      {"leaf moved under another parent, world kept",
       [](Transform*, Transform*, Transform* l, Transform* o) { l->SetParent(o, true); }},
      {"leaf moved under another parent, local kept",
       [](Transform*, Transform*, Transform* l, Transform* o) { l->SetParent(o, false); }},
      {"middle made a root", [](Transform*, Transform* m, Transform*, Transform*) { m->SetParent(nullptr, false); }},
      {"other object moved", [](Transform*, Transform*, Transform*, Transform* o) { o->SetPosition({9, 9, 9}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* root = GameObject::Create("Root")->transform();
    Transform* mid = GameObject::Create("Mid", root)->transform();
    Transform* leaf = GameObject::Create("Leaf", mid)->transform();
    Transform* other = GameObject::Create("Other")->transform();
    root->SetPosition({0, 1, 0});
    mid->SetLocalPosition({0, 0, 2});
    mid->SetLocalRotation(Quaternion::Euler({0, 30, 0}));
    leaf->SetLocalPosition({1, 0, 0});
    other->SetPosition({-4, 0, 5});
    other->SetLocalRotation(Quaternion::Euler({0, -45, 0}));
    // Remembered now.
    const uint64_t before = leaf->version();
    (void)leaf->position();
    (void)leaf->rotation();
    (void)leaf->localToWorldMatrix();

    c.change(root, mid, leaf, other);

    // Matches the case by its text, so renaming that entry in the table means changing this string
    // too.
    const bool leafAffected = std::string(c.name) != "other object moved";
    // Holds also for the reparenting that keeps the world values: the version must grow although
    // position and rotation come out the same.
    if (leafAffected) EXPECT_GT(leaf->version(), before);
    else EXPECT_EQ(leaf->version(), before);
    const Vector3 want = WorldPosition(leaf);
    EXPECT_NEAR(Vector3::Distance(leaf->position(), want), 0.0f, 1e-5f);
    // Multiplying the origin by the matrix gives its translation, which must agree with the
    // position read on its own.
    EXPECT_NEAR(Vector3::Distance(leaf->localToWorldMatrix().MultiplyPoint(Vector3::zero()), want), 0.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(leaf->rotation(), WorldRotation(leaf)), 0.0f, 0.05f);
  }
}

}  // namespace
