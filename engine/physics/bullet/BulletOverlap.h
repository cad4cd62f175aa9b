#pragma once
// Bullet backend: cheap exact answers to "do these two shapes overlap?" for the
// cases that need no narrow phase, shared by the trigger pass and overlap queries.
#include <btBulletCollisionCommon.h>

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
    p0 = Project(c0, p1);
    if ((p1 - p0).length2() < clear * clear) return true;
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

}  // namespace Engine::PhysicsBullet
