// The trigger pass's narrow test against Bullet's own contact test and GJK, over many
// poses of the shapes the game uses, deep, touching and just apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "engine/physics/bullet/BulletOverlap.h"

namespace {

using namespace Engine::PhysicsBullet;

struct Fixture {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
};

// Shapes as the world builds them: boxes with a margin of at most a quarter of
// their thinnest half extent, capsules whose radius is all margin.
std::unique_ptr<btConvexShape> MakeShape(int kind, float a, float b) {
  if (kind == 0) {
    btVector3 half(a, b, 0.5f * (a + b));
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(std::min(0.04f, 0.25f * half[half.minAxis()]));
    return box;
  }
  if (kind == 1) return std::make_unique<btCapsuleShape>(a, b);
  return std::make_unique<btSphereShape>(a);
}

// Deepest contact distance of Bullet's contact test, or +inf without contact.
struct Deepest : btCollisionWorld::ContactResultCallback {
  btScalar depth = SIMD_INFINITY;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    depth = std::min(depth, cp.getDistance());
    return 0.0f;
  }
};

// The narrow test as the trigger pass first built it: the apart box test, the walk
// between the cores, GJK, the contact test. Every faster answer must match it.
bool FirstAnswer(btCollisionWorld& world, btCollisionObject* o0, btCollisionObject* o1) {
  auto* c0 = static_cast<const btConvexShape*>(o0->getCollisionShape());
  auto* c1 = static_cast<const btConvexShape*>(o1->getCollisionShape());
  if (ClearlyApart(o0, c0, o1, c1)) return false;
  if (ClearlyOverlapping(o0, c0, o1, c1)) return true;
  if (std::optional<bool> gjk = GjkOverlap(o0, c0, o1, c1)) return *gjk;
  return ContactOverlap(world, o0, o1);
}

btTransform RandomPose(std::mt19937& rng, const btVector3& around) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  btQuaternion q(u(rng), u(rng), u(rng), u(rng));
  if (q.length2() < 1e-4f) q = btQuaternion::getIdentity();
  // Half the poses upright or turned about the vertical only, as bricks lie.
  if (rng() % 2) q = btQuaternion(btVector3(0, 1, 0), u(rng) * SIMD_PI);
  return btTransform(q.normalized(), around);
}

TEST(BulletOverlap, TriggerOverlapAgreesWithTheContactTestAndTheApartTestNeverContradictsIt) {
  Fixture f;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> size(0.05f, 0.9f);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  const btVector3 arena[] = {{0, 0, 0}, {143.5f, 2.25f, -212.75f}, {-61.f, 17.5f, 96.25f}};
  int decided = 0, overlapping = 0, nearTouching = 0, clearAnswers = 0, separatedAnswers = 0, storedApart = 0;
  for (int trial = 0; trial < 600; ++trial) {
    auto s0 = MakeShape(trial % 3, size(rng), size(rng));
    auto s1 = MakeShape((trial / 3) % 3, size(rng), size(rng));
    btCollisionObject o0, o1;
    o0.setCollisionShape(s0.get());
    o1.setCollisionShape(s1.get());
    const btVector3 base = arena[trial % 3];
    o0.setWorldTransform(RandomPose(rng, base));
    const btVector3 dir = btVector3(u(rng), u(rng) * 0.5f, u(rng)).normalized();
    btTransform t1 = RandomPose(rng, base);
    // Walk out along dir until the contact test finds nothing, then sample on both
    // sides of that surface, finest right at it.
    auto contactAt = [&](float d) {
      t1.setOrigin(base + dir * d);
      o1.setWorldTransform(t1);
      Deepest c;
      f.world.contactPairTest(&o0, &o1, c);
      return c.depth;
    };
    float lo = 0.0f, hi = 4.0f;
    for (int i = 0; i < 30; ++i) {
      float mid = 0.5f * (lo + hi);
      (contactAt(mid) < 0.0f ? lo : hi) = mid;
    }
    const float offsets[] = {-0.5f, -0.1f, -0.02f, -3e-3f, -1e-3f, -2e-4f, 0.0f, 2e-4f, 1e-3f, 3e-3f, 0.02f, 0.1f, 0.3f};
    for (float off : offsets) {
      const float d = std::max(0.0f, lo + off);
      const btScalar depth = contactAt(d);
      SCOPED_TRACE("trial " + std::to_string(trial) + " offset " + std::to_string(off));
      const bool clear = ClearlyOverlapping(&o0, s0.get(), &o1, s1.get());
      const bool apart = ClearlyApart(&o0, s0.get(), &o1, s1.get());
      // What makes asking the clear overlap first safe.
      ASSERT_FALSE(clear && apart);
      clearAnswers += clear;
      // The broadphase's boxes as adding the objects makes them (bare) and as an
      // update does (grown by the contact threshold): apart only where ClearlyApart is.
      for (bool grown : {false, true}) {
        for (btCollisionObject* o : {&o0, &o1}) {
          f.world.addCollisionObject(o);
          if (grown) f.world.updateSingleAabb(o);
        }
        const bool stored = StoredBoxesApart(&o0, &o1);
        storedApart += stored;
        EXPECT_TRUE(!stored || apart) << "grown " << grown;
        ASSERT_EQ(TriggerOverlap(f.world, &o0, &o1, true), TriggerOverlap(f.world, &o0, &o1, false));
        for (btCollisionObject* o : {&o0, &o1}) f.world.removeCollisionObject(o);
      }
      if (SeparatedCores(&o0, s0.get(), &o1, s1.get())) {
        ++separatedAnswers;
        // Where it answers, GJK would have said apart too, and so would a contact test.
        btGjkEpaSolver2::sResults r;
        const btVector3 guess = o1.getWorldTransform().getOrigin() - o0.getWorldTransform().getOrigin();
        ASSERT_TRUE(btGjkEpaSolver2::Distance(s0.get(), o0.getWorldTransform(), s1.get(), o1.getWorldTransform(),
                                              guess, r));
        ASSERT_GE(r.distance, s0->getMargin() + s1->getMargin());
        ASSERT_GT(depth, 0.0f);
      }
      const bool got = TriggerOverlap(f.world, &o0, &o1, false);
      ASSERT_EQ(got, FirstAnswer(f.world, &o0, &o1));

      // Right at the surface the contact test's own rounding decides; elsewhere
      // both must say the same.
      if (std::fabs(depth) < 1e-4f) {
        ++nearTouching;
        continue;
      }
      ++decided;
      overlapping += depth < 0.0f;
      ASSERT_EQ(got, depth < 0.0f) << "contact depth " << depth;
    }
  }
  // The table reached every kind of answer.
  EXPECT_GT(overlapping, decided / 4);
  EXPECT_GT(decided - overlapping, decided / 4);
  EXPECT_GT(clearAnswers, decided / 10);
  EXPECT_GT(separatedAnswers, 0);
  EXPECT_GT(storedApart, 0);
  EXPECT_GT(nearTouching, 0);
}

}  // namespace
