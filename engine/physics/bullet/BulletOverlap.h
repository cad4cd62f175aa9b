#pragma once
// Bullet backend: cheap exact answers to "do these two shapes overlap?" for the
// cases that need no narrow phase, shared by the trigger pass and overlap queries.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <cstring>
#include <optional>

namespace Engine::PhysicsBullet {

// Far above float error at arena scale, far below any gap that matters.
inline constexpr btScalar kApartSlack = 1e-3f;

// The core of a box or capsule (the shape without its margin, which GJK works on) as
// something a point can be projected onto: a box or a segment about the origin.
struct Core {
  const btTransform* pose = nullptr;
  btVector3 half{0, 0, 0};  // the segment has extent along one axis only
};

inline bool CoreOf(const btCollisionObject* o, const btCollisionShape* shape, Core& core) {
  core.pose = &o->getWorldTransform();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    core.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithoutMargin();
    return true;
  }
  if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    auto* capsule = static_cast<const btCapsuleShape*>(shape);
    // The core is the bare segment only while the whole radius is margin.
    if (capsule->getRadius() != capsule->getMargin()) return false;
    core.half.setValue(0, 0, 0);
    core.half[capsule->getUpAxis()] = capsule->getHalfHeight();
    return true;
  }
  return false;
}

inline btVector3 Project(const Core& c, const btVector3& p) {
  btVector3 local = c.pose->invXform(p);
  for (int i = 0; i < 3; ++i) local[i] = btClamped(local[i], -c.half[i], c.half[i]);
  return (*c.pose)(local);
}

// True only when the two shapes overlap by a clear amount. Projecting back and forth
// between the cores walks towards their closest points; any two points of the cores
// bound the cores' distance from above, and GJK's distance never lies more than its
// small relative tolerance above the true one, so where these points are well within
// the margins GJK would report the pair overlapping too (and so would a contact
// test, whose algorithms for these shapes work on the same rounded shapes).
inline bool ClearlyOverlapping(const btCollisionObject* o0, const btCollisionShape* s0, const btCollisionObject* o1,
                               const btCollisionShape* s1) {
  Core c0, c1;
  if (!CoreOf(o0, s0, c0) || !CoreOf(o1, s1, c1)) return false;
  const btScalar margins = s0->getMargin() + s1->getMargin();
  const btScalar clear = margins * btScalar(0.99) - btScalar(1e-3);
  if (clear <= 0) return false;
  btVector3 p0 = o0->getWorldTransform().getOrigin();
  for (int i = 0; i < 4; ++i) {
    const btVector3 p1 = Project(c1, p0);
    const btVector3 next = Project(c0, p1);
    if ((p1 - next).length2() < clear * clear) return true;
    // Back where this round started, bit for bit: every round left would repeat it.
    if (std::memcmp(&next, &p0, sizeof next) == 0) return false;
    p0 = next;
  }
  return false;
}

// A shape's box, taking a box shape as sharp-cornered: GJK rounds a box's edges by
// its margin (what getAabb bounds), but some of the contact test's algorithms (a
// sphere against a box) meet the sharp corners, which reach further out.
inline void BoundsOf(const btCollisionObject* o, const btCollisionShape* s, btVector3& min, btVector3& max) {
  if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    btTransformAabb(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), 0, o->getWorldTransform(), min, max);
  } else {
    s->getAabb(o->getWorldTransform(), min, max);
  }
}

// The shapes' boxes lie clearly apart: no contact, no GJK overlap.
inline bool ClearlyApart(const btCollisionObject* o0, const btCollisionShape* s0, const btCollisionObject* o1,
                         const btCollisionShape* s1) {
  btVector3 min0, max0, min1, max1;
  BoundsOf(o0, s0, min0, max0);
  BoundsOf(o1, s1, min1, max1);
  const btVector3 slack(kApartSlack, kApartSlack, kApartSlack);
  return !TestAabbAgainstAabb2(min0 - slack, max0 + slack, min1, max1);
}

// ClearlyApart from the boxes the broadphase already holds, for objects whose boxes
// are current. Such a box is the shape's getAabb for its pose, which for a box is
// the sharp-cornered box ClearlyApart builds (the same sums, to an ulp or so), less
// and plus the contact threshold when an update made it. So it holds ClearlyApart's
// box, and two of them apart by twice the slack leave those apart by more than it.
inline bool StoredBoxesApart(const btCollisionObject* o0, const btCollisionObject* o1) {
  const btBroadphaseProxy* p0 = o0->getBroadphaseHandle();
  const btBroadphaseProxy* p1 = o1->getBroadphaseHandle();
  if (!p0 || !p1) return false;
  const btScalar twice = 2 * kApartSlack;
  const btVector3 slack(twice, twice, twice);
  return !TestAabbAgainstAabb2(p0->m_aabbMin - slack, p0->m_aabbMax + slack, p1->m_aabbMin, p1->m_aabbMax);
}

// The cores lie farther apart than both margins, by a clear amount, along one of a
// few axes: each core's own axes and the line between their centres. Along any axis
// the gap between the cores' shadows bounds their distance from below, and the
// points GJK reports lie on the cores, so its distance would come out above the
// margins too: no overlap, without running it. Boxes and capsules standing near
// each other in a race mostly part along one of these.
inline bool SeparatedCores(const btCollisionObject* o0, const btCollisionShape* s0, const btCollisionObject* o1,
                           const btCollisionShape* s1) {
  Core c0, c1;
  if (!CoreOf(o0, s0, c0) || !CoreOf(o1, s1, c1)) return false;
  const btScalar needed = s0->getMargin() + s1->getMargin() + kApartSlack;
  const btMatrix3x3& b0 = c0.pose->getBasis();
  const btMatrix3x3& b1 = c1.pose->getBasis();
  const btVector3 d = c1.pose->getOrigin() - c0.pose->getOrigin();
  auto separatedAlong = [&](const btVector3& n) {
    btScalar reach = 0;
    for (int i = 0; i < 3; ++i)
      reach += c0.half[i] * btFabs(b0.getColumn(i).dot(n)) + c1.half[i] * btFabs(b1.getColumn(i).dot(n));
    return btFabs(d.dot(n)) - reach > needed;
  };
  for (int i = 0; i < 3; ++i)
    if (separatedAlong(b0.getColumn(i)) || separatedAlong(b1.getColumn(i))) return true;
  const btScalar length2 = d.length2();
  return length2 > needed * needed && separatedAlong(d / btSqrt(length2));
}

struct OverlapTest : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < 0.0f) hit = true;
    return 0.0f;
  }
};

// GJK on two convex shapes' cores with their margins added back: whether they
// overlap, or nothing in the rare case it gives up.
inline std::optional<bool> GjkOverlap(const btCollisionObject* o0, const btConvexShape* c0,
                                      const btCollisionObject* o1, const btConvexShape* c1) {
  btGjkEpaSolver2::sResults r;
  btVector3 guess = o1->getWorldTransform().getOrigin() - o0->getWorldTransform().getOrigin();
  if (btGjkEpaSolver2::Distance(c0, o0->getWorldTransform(), c1, o1->getWorldTransform(), guess, r))
    return r.distance < c0->getMargin() + c1->getMargin();
  if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
  return std::nullopt;
}

inline bool ContactOverlap(btCollisionWorld& world, btCollisionObject* o0, btCollisionObject* o1) {
  OverlapTest test;
  world.contactPairTest(o0, o1, test);
  return test.hit;
}

// Whether two colliders overlap, as a contact test would say (penetration below
// zero), for the trigger pass. Boxes, spheres and capsules are convex: GJK on the
// shapes' cores with their margins added back answers it without the penetration
// depth search a contact test runs for every overlapping pair. Meshes, and the rare
// case GJK gives up on, take the contact test.
//
// Most pairs that reach this overlap (bricks stacked on a back), so the clear
// overlap is asked first. That cannot change an answer: its two points lie on the
// cores (to a few ulps) closer than both margins less 1e-3, so a point between them
// lies in both shapes' boxes, which hold each core grown by its margin, and
// ClearlyApart (which also allows 1e-3 of slack) could not have said apart.
// `boxesCurrent`: both broadphase boxes were made from the objects' present poses.
inline bool TriggerOverlap(btCollisionWorld& world, btCollisionObject* o0, btCollisionObject* o1,
                           bool boxesCurrent) {
  const btCollisionShape* s0 = o0->getCollisionShape();
  const btCollisionShape* s1 = o1->getCollisionShape();
  if (s0->isConvex() && s1->isConvex()) {
    if (boxesCurrent && StoredBoxesApart(o0, o1)) return false;
    if (ClearlyOverlapping(o0, s0, o1, s1)) return true;
    // A pair stays in the broadphase while its grown boxes touch. Shapes whose own
    // boxes lie clearly apart cannot overlap, and GJK (whose distance never comes
    // out below the true one) would say so too: skip it.
    if (ClearlyApart(o0, s0, o1, s1) || SeparatedCores(o0, s0, o1, s1)) return false;
    if (std::optional<bool> gjk = GjkOverlap(o0, static_cast<const btConvexShape*>(s0), o1,
                                             static_cast<const btConvexShape*>(s1)))
      return *gjk;
  }
  return ContactOverlap(world, o0, o1);
}

}  // namespace Engine::PhysicsBullet
