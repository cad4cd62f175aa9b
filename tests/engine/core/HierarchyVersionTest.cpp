// Transform::hierarchyVersion: every change of shape at or below a transform shows
// on it and on every ancestor, and leaves other branches alone.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class Switchable : public Behaviour {};
class Extra : public Component {};

class HierarchyVersionTest : public TestSupport::EngineTest {};

// Root
//   Branch
//     Leaf (Switchable)
//   Other
//     OtherLeaf
struct Tree {
  // Members are initialised in the order they are declared, and each one below uses an earlier
  // one, so this order must be kept.
  GameObject* root = GameObject::Create("Root");
  GameObject* branch = GameObject::Create("Branch", root->transform());
  GameObject* leaf = GameObject::Create("Leaf", branch->transform());
  GameObject* other = GameObject::Create("Other", root->transform());
  GameObject* otherLeaf = GameObject::Create("OtherLeaf", other->transform());
  Switchable* switchable = leaf->AddComponent<Switchable>();
};

TEST_F(HierarchyVersionTest, AChangeOfShapeShowsOnItsAncestorsAndNowhereElse) {
  // Same means the version must not move, Bumped that it must differ, and Gone that the transform
  // is destroyed and must not be read.
  enum Mark { Same, Bumped, Gone };
  struct Case {
    const char* name;
    std::function<void(Tree&)> change;
    bool frame;  // destruction happens at the end of a frame
    Mark branch, leaf, other;
  };
  // The three marks stand for branch, leaf and other. Root has no mark because each case must bump
  // it, and the other leaf has none because no case may. Moving the leaf bumps both the old and
  // the new parent, while reordering Other leaves Branch alone, though its place among the
  // siblings shifts.
  const Case cases[] = {
      {"leaf deactivated", [](Tree& t) { t.leaf->SetActive(false); }, false, Bumped, Bumped, Same},
      {"branch deactivated", [](Tree& t) { t.branch->SetActive(false); }, false, Bumped, Bumped, Same},
      {"behaviour disabled", [](Tree& t) { t.switchable->SetEnabled(false); }, false, Bumped, Bumped, Same},
      {"component added", [](Tree& t) { t.leaf->AddComponent<Extra>(); }, false, Bumped, Bumped, Same},
      {"component destroyed", [](Tree& t) { Runtime::Destroy(t.switchable); }, true, Bumped, Bumped, Same},
      {"child created", [](Tree& t) { GameObject::Create("New", t.leaf->transform()); }, false, Bumped, Bumped, Same},
      {"leaf destroyed", [](Tree& t) { Runtime::Destroy(t.leaf); }, true, Bumped, Gone, Same},
      {"sibling order", [](Tree& t) { t.other->transform()->SetAsFirstSibling(); }, false, Same, Same, Bumped},
      {"leaf moved to the other branch", [](Tree& t) { t.leaf->transform()->SetParent(t.other->transform()); },
       false, Bumped, Bumped, Bumped},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh tree, so no change carries over into the next.
    Tree t;
    // Transforms and versions are taken before the change, which may destroy the leaf.
    const Transform* root = t.root->transform();
    const Transform* branch = t.branch->transform();
    const Transform* leaf = t.leaf->transform();
    const Transform* other = t.other->transform();
    const Transform* otherLeaf = t.otherLeaf->transform();
    uint64_t rootWas = root->hierarchyVersion(), branchWas = branch->hierarchyVersion();
    uint64_t leafWas = leaf->hierarchyVersion(), otherWas = other->hierarchyVersion();
    uint64_t otherLeafWas = otherLeaf->hierarchyVersion();
    c.change(t);
    // Cases without a frame must show the new version as soon as the call returns.
    if (c.frame) rt().Frame(1.0f / 60);
    auto expect = [&](const char* what, const Transform* tr, uint64_t was, Mark mark) {
      // Has to come before tr is used, since the pointer no longer refers to a live transform.
      if (mark == Gone) return;
      // Only a difference is checked, so one operation may raise the version several times.
      EXPECT_EQ(tr->hierarchyVersion() != was, mark == Bumped) << c.name << ": " << what;
    };
    expect("root", root, rootWas, Bumped);
    expect("branch", branch, branchWas, c.branch);
    expect("leaf", leaf, leafWas, c.leaf);
    expect("other", other, otherWas, c.other);
    expect("other leaf", otherLeaf, otherLeafWas, Same);
    Runtime::DestroyImmediate(t.root);
  }
}

TEST_F(HierarchyVersionTest, MovingTransformsOrPropertiesIsNotAChangeOfShape) {
  Tree t;
  // The root alone is enough to watch, as a change of shape anywhere below it would show here.
  uint64_t was = t.root->transform()->hierarchyVersion();
  t.leaf->transform()->SetLocalPosition({1, 2, 3});
  t.leaf->transform()->SetLocalScale({2, 2, 2});
  t.branch->transform()->SetRotation(Quaternion::Euler({0, 90, 0}));
  t.leaf->SetActive(true);  // already active
  // Setting a state that already holds must not count as a change.
  t.switchable->SetEnabled(true);
  t.leaf->SetName("Renamed");
  EXPECT_EQ(t.root->transform()->hierarchyVersion(), was);
}

}  // namespace
