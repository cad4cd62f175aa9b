// Bullet backend: the character controller. Move is a kinematic sweep-and-slide
// of the capsule in three passes:
//   up    lifts by the step allowance (only when grounded and not rising) plus
//         any upward part of the displacement;
//   side  slides the horizontal part along whatever blocks it, walls treated as
//         vertical so nothing is climbed here;
//   down  brings the lift back and applies any downward part, probing one skin
//         width further so resting on the ground counts as touching it.
// A lifted move that ends higher than the step offset allows (and more than the
// slope under it explains) is redone without the lift: that is what stops steps
// above stepOffset while ramps up to slopeLimit stay walkable.
// Hot path: a Move asks the broadphase once, for everything that may block the
// capsule anywhere the move can take it; each sweep and the contact test then
// look only at those candidates, in the broadphase's own order, so results are
// what full world queries would give. No allocation.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/physics/bullet/BulletWorld.h"

namespace Engine {

using namespace PhysicsBullet;

namespace {

constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-5f;
// The lift that lets a move climb a ramp is bounded: steeper limits would lift
// the capsule over walls it then has to come back down from.
constexpr float kMaxLiftSlope = 80.0f;
// Sweeps reach this many skin widths past the wanted move, so a capsule resting
// exactly one skin away still counts as touching.
constexpr float kProbeSkins = 1.5f;

struct SweepHit {
  bool hit = false;
  float distance = 0.0f;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
  const btCollisionObject* object = nullptr;
};

struct MoveResult {
  btVector3 center;
  CollisionFlags flags = CollisionFlags::None;
  bool lifted = false;
  bool grounded = false;
  btVector3 groundNormal{0, 1, 0};
  btVector3 groundPoint{0, 0, 0};
};

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

// A broadphase box is the shape's box grown by the contact threshold, and kept
// current whenever the object moves. A candidate whose box the query's box misses
// lies farther than that threshold from the capsule: its narrow phase could find
// neither a hit nor a penetration, so it is skipped before that costly test.
bool Apart(const btVector3& min, const btVector3& max, const btBroadphaseProxy* proxy) {
  return !TestAabbAgainstAabb2(min, max, proxy->m_aabbMin, proxy->m_aabbMax);
}

bool BlocksController(const PhysicsWorld::Impl& w, const Slot& self, const Slot& other) {
  return &other != &self && other.inWorld && !other.trigger && w.layers.Collide(self.layer, other.layer) &&
         !w.Ignored(self, other);
}

// What may block one Move: the blocking colliders whose broadphase leaves meet a
// box around the capsule that holds the move's sweeps, in the order Bullet's own
// tree walks would meet them (the dynamic tree first, each depth first).
// Gathered on first use, so an idle Move asks nothing. A query whose box is not
// inside the gathered box, or a gather that overflows, asks the world instead.
class Candidates {
 public:
  struct Entry {
    btCollisionObject* object;
    const btBroadphaseProxy* proxy;
  };
  static constexpr int kCapacity = 48;

  Candidates(const PhysicsWorld::Impl& w, const Slot& s) : world_(w), self_(s) {}

  // The capsule at `center` may travel `side` sideways, `up` and `down`.
  void Around(const btVector3& center, float side, float up, float down) {
    center_ = center;
    side_ = side;
    up_ = up;
    down_ = down;
    gathered_ = false;
  }

  // The candidates for a query whose box is [lo, hi], or null when that query
  // must ask the world.
  const Candidates* For(const btVector3& lo, const btVector3& hi) {
    if (!gathered_) Gather();
    if (overflow_) return nullptr;
    // The slack covers rounding in the tree walks the world query would make.
    const btVector3 slack(kSlack, kSlack, kSlack);
    btVector3 a = lo - slack, b = hi + slack;
    for (int i = 0; i < 3; ++i)
      if (a[i] < min_[i] || b[i] > max_[i]) return nullptr;
    return this;
  }

  const Entry* begin() const { return entries_; }
  const Entry* end() const { return entries_ + count_; }

 private:
  static constexpr float kSlack = 1e-3f;

  struct Collector : btBroadphaseAabbCallback {
    Candidates& c;
    explicit Collector(Candidates& owner) : c(owner) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      const Slot* other = c.world_.SlotOf(object);
      if (!other || !BlocksController(c.world_, c.self_, *other)) return true;
      if (c.count_ == kCapacity) {
        c.overflow_ = true;
        return false;
      }
      c.entries_[c.count_++] = {object, proxy};
      return true;
    }
  };

  void Gather() {
    gathered_ = true;
    count_ = 0;
    overflow_ = false;
    self_.shape->getAabb(btTransform(btMatrix3x3::getIdentity(), center_), min_, max_);
    // Rounding in the positions the move passes through stays far inside this.
    const float grow = 10.0f * kSlack;
    min_ -= btVector3(side_ + grow, down_ + grow, side_ + grow);
    max_ += btVector3(side_ + grow, up_ + grow, side_ + grow);
    Collector collect(*this);
    const_cast<btDbvtBroadphase&>(world_.broadphase).aabbTest(min_, max_, collect);
  }

  const PhysicsWorld::Impl& world_;
  const Slot& self_;
  btVector3 center_{0, 0, 0};
  float side_ = 0.0f, up_ = 0.0f, down_ = 0.0f;
  bool gathered_ = false;
  bool overflow_ = false;
  int count_ = 0;
  btVector3 min_{0, 0, 0}, max_{0, 0, 0};
  Entry entries_[kCapacity];
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl& world;
  const Slot& self;
  btVector3 dir;
  btVector3 sweptMin, sweptMax;  // the capsule's box over the whole sweep
  SweepHit best;
  SweepCallback(const PhysicsWorld::Impl& w, const Slot& s, const btVector3& d, const btVector3& lo,
                const btVector3& hi)
      : world(w), self(s), dir(d), sweptMin(lo), sweptMax(hi) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (Apart(sweptMin, sweptMax, proxy)) return false;
    const Slot* other = world.SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return other && BlocksController(world, self, *other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    // A surface we are moving away from (or along) does not block: this is also
    // what lets a capsule resting in contact leave it.
    if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      best.hit = true;
      best.normal = n;
      best.point = r.m_hitPointLocal;  // world space for convex sweeps
      best.object = r.m_hitCollisionObject;
    }
    return m_closestHitFraction;
  }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl& world;
  const Slot& self;
  float deepest = 0.0f;
  btVector3 push{0, 0, 0};
  btVector3 boxMin, boxMax;  // the capsule's box where it is tested
  PenetrationCallback(const PhysicsWorld::Impl& w, const Slot& s) : world(w), self(s) {
    s.shape->getAabb(s.object->getWorldTransform(), boxMin, boxMax);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (Apart(boxMin, boxMax, proxy)) return false;
    const Slot* other = world.SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return other && BlocksController(world, self, *other);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < deepest) {
      deepest = cp.getDistance();
      // The normal points from the second object to the first.
      push = w0->getCollisionObject() == self.object.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0.0f;
  }
};

class Mover {
 public:
  Mover(PhysicsWorld::Impl& w, Slot& s)
      : world_(w),
        slot_(s),
        shape_(static_cast<const btConvexShape*>(s.shape.get())),
        capsule_(s.shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE ? static_cast<const btCapsuleShape*>(s.shape.get())
                                                                    : nullptr),
        skin_(s.controller.skinWidth),
        probe_(s.controller.skinWidth * kProbeSkins),
        minWalkableY_(std::cos(s.controller.slopeLimit * Mathf::Deg2Rad) - 1e-4f),
        candidates_(w, s) {}

  // Where the capsule starts and how far the move can take it; the queries of
  // the move look only at what lies within that.
  void Around(const btVector3& center, Vector3 d, float lift) {
    float up = std::max(d.y, 0.0f), down = std::max(-d.y, 0.0f);
    float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    // The lift and any rise, the slide and the fall back, a probe past the end of
    // each. A fall that slides along steep ground may leave this box; its sweeps
    // then ask the world, which is rare enough not to widen the box for.
    candidates_.Around(center, horizontal + probe_, lift + up + probe_, down + probe_);
  }

  // Pushes the capsule out of what it overlaps; true when it was clear at once.
  bool Depenetrate(btVector3& center) {
    btCollisionObject* object = slot_.object.get();
    ControllerState& c = slot_.controller;
    object->getWorldTransform().setOrigin(center);
    // An idle capsule tested clear at this very spot stays clear while nothing
    // around it changed: the contact test would find the same again.
    if (c.clearValid && SameBits(center, c.clearCenter)) {
      btVector3 lo, hi;
      slot_.shape->getAabb(object->getWorldTransform(), lo, hi);
      if (!world_.ChangedNear(slot_, lo, hi, c.clearSince)) return true;
    }
    for (int i = 0; i < 4; ++i) {
      object->getWorldTransform().setOrigin(center);
      PenetrationCallback cb(world_, slot_);
      if (const Candidates* near = candidates_.For(cb.boxMin, cb.boxMax)) {
        for (const Candidates::Entry& e : *near)
          if (!Apart(cb.boxMin, cb.boxMax, e.proxy)) world_.world.contactPairTest(object, e.object, cb);
      } else {
        world_.world.contactTest(object, cb);
      }
      if (cb.deepest > -1e-4f) return i == 0;
      center += cb.push * (-cb.deepest + 1e-4f);
    }
    return false;
  }

  MoveResult Run(const btVector3& origin, Vector3 d, float lift) {
    MoveResult r;
    r.center = origin;
    float up = std::max(d.y, 0.0f), down = std::max(-d.y, 0.0f);
    float raised = 0.0f;
    if (lift + up > 0.0f) {
      float want = lift + up;
      SweepHit hit = Sweep(r.center, btVector3(0, want + probe_, 0));
      float travel = hit.hit ? std::clamp(hit.distance - skin_, 0.0f, want) : want;
      r.center.setY(r.center.y() + travel);
      if (hit.hit && up > 0.0f && travel < want - kTiny) r.flags |= CollisionFlags::Above;
      raised = std::min(travel, lift);
      r.lifted = lift > 0.0f;
    }
    Side(r, btVector3(d.x, 0, d.z));
    if (raised + down > 0.0f) Down(r, raised + down);
    return r;
  }

  bool Walkable(const btVector3& n) const { return n.y() >= minWalkableY_; }

 private:
  SweepHit Sweep(const btVector3& from, const btVector3& delta) {
    float length = delta.length();
    if (length < kTiny) return {};
    if (!castReady_) {
      // The capsule's own box about its centre, by which a world sweep widens the
      // tree's boxes; the capsule never turns, so it holds for every sweep.
      const btVector3 still(0, 0, 0);
      shape_->calculateTemporalAabb(btTransform::getIdentity(), still, still, 1.0f, castMin_, castMax_);
      castReady_ = true;
    }
    btVector3 dir = delta / length;
    btTransform a(btMatrix3x3::getIdentity(), from), b(btMatrix3x3::getIdentity(), from + delta);
    btVector3 lo, hi, lo2, hi2;
    if (capsule_) {  // an upright capsule's box is its centre plus a fixed offset
      lo = a.getOrigin() + castMin_;
      hi = a.getOrigin() + castMax_;
      lo2 = b.getOrigin() + castMin_;
      hi2 = b.getOrigin() + castMax_;
    } else {
      shape_->getAabb(a, lo, hi);
      shape_->getAabb(b, lo2, hi2);
    }
    lo.setMin(lo2);
    hi.setMax(hi2);
    SweepCallback cb(world_, slot_, dir, lo, hi);
    if (const Candidates* near = candidates_.For(lo, hi)) SweepAmong(*near, a, b, cb);
    else world_.world.convexSweepTest(shape_, a, b, cb, 0.0f);
    SweepHit hit = cb.best;
    hit.distance = cb.m_closestHitFraction * length;
    return hit;
  }

  // What a world sweep from a to b does, over the candidates alone: the tree's
  // test of the ray against each leaf widened by the capsule's box, the box
  // test and the narrow phase, stopping once a hit at the very start is found.
  void SweepAmong(const Candidates& near, const btTransform& a, const btTransform& b, SweepCallback& cb) const {
    const btVector3& from = a.getOrigin();
    btVector3 along = b.getOrigin() - from;
    btVector3 dir = along.fuzzyZero() ? btVector3(0, 0, 0) : along.normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
      inverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      signs[i] = inverse[i] < 0.0f;
    }
    btScalar lambdaMax = dir.dot(along);
    for (const Candidates::Entry& e : near) {
      if (cb.m_closestHitFraction == 0.0f) return;
      const btDbvtVolume& leaf = static_cast<const btDbvtProxy*>(e.proxy)->leaf->volume;
      btVector3 bounds[2] = {leaf.Mins() - castMax_, leaf.Maxs() - castMin_};
      btScalar tmin = 1.0f;
      if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) continue;
      if (Apart(cb.sweptMin, cb.sweptMax, e.proxy)) continue;
      if (StaysClearOf(*e.object, from, along)) continue;
      if (capsule_ && e.object->getCollisionShape()->isConvex()) CastAgainst(*e.object, a, b, cb);
      else
        btCollisionWorld::objectQuerySingle(shape_, a, b, e.object, e.object->getCollisionShape(),
                                            e.object->getWorldTransform(), cb, 0.0f);
    }
  }

  // The narrow phase a world sweep runs for a convex pair (conservative
  // advancement on GJK distances), step for step, minus the rotation work: the
  // capsule never turns, so its angular velocity is exactly zero and each of its
  // in-between poses is its start moved along the sweep.
  void CastAgainst(const btCollisionObject& o, const btTransform& a, const btTransform& b, SweepCallback& cb) const {
    const auto* other = static_cast<const btConvexShape*>(o.getCollisionShape());
    const btTransform& t = o.getWorldTransform();
    const btVector3 velocity = b.getOrigin() - a.getOrigin();
    // The collider rests, but Bullet derives its motion from its pose at both
    // ends, and for a turned basis that comes out a hair off zero: kept as it is.
    const bool upright = t.getBasis() == btMatrix3x3::getIdentity();
    btVector3 otherVelocity(0, 0, 0), otherSpin(0, 0, 0);
    float spin = 0.0f;
    if (!upright) {
      btTransformUtil::calculateVelocity(t, t, 1.0f, otherVelocity, otherSpin);
      spin = otherSpin.length() * other->getAngularMotionDisc();
    }
    const btVector3 relative = otherVelocity - velocity;
    if (relative.length() + spin == 0.0f) return;

    btGjkEpaPenetrationDepthSolver depth;
    btVoronoiSimplexSolver simplex;
    auto closest = [&](const btTransform& at, const btTransform& otherAt, btPointCollector& points) {
      simplex.reset();
      btGjkPairDetector gjk(shape_, other, shape_->getShapeType(), other->getShapeType(), shape_->getMargin(),
                            other->getMargin(), &simplex, &depth);
      btGjkPairDetector::ClosestPointInput input;
      input.m_transformA = at;
      input.m_transformB = otherAt;
      gjk.getClosestPoints(input, points, nullptr);
    };
    constexpr float kTolerance = 0.001f;
    constexpr int kMaxIterations = 64;
    btPointCollector first;
    closest(a, t, first);
    if (!first.m_hasResult) return;
    float distance = first.m_distance;
    btVector3 normal = first.m_normalOnBInWorld, point = first.m_pointInWorld;
    if (relative.dot(normal) + spin <= SIMD_EPSILON) return;
    float lambda = 0.0f, last = 0.0f;
    for (int iterations = 0; distance > kTolerance;) {
      float approach = relative.dot(normal);
      if (approach + spin <= SIMD_EPSILON) return;
      lambda += distance / (approach + spin);
      if (lambda > 1.0f || lambda < 0.0f || lambda <= last) return;
      last = lambda;
      btTransform at(btMatrix3x3::getIdentity(), a.getOrigin() + velocity * lambda), otherAt;
      if (upright) otherAt = btTransform(btMatrix3x3::getIdentity(), t.getOrigin() + otherVelocity * lambda);
      else btTransformUtil::integrateTransform(t, otherVelocity, otherSpin, lambda, otherAt);
      btPointCollector points;
      closest(at, otherAt, points);
      if (!points.m_hasResult) return;
      distance = points.m_distance;
      point = points.m_pointInWorld;
      normal = points.m_normalOnBInWorld;
      if (++iterations > kMaxIterations) return;
    }
    if (normal.length2() <= 0.0001f || lambda >= cb.m_closestHitFraction) return;
    normal.normalize();
    btCollisionWorld::LocalConvexResult hit(&o, nullptr, normal, point, lambda);
    cb.addSingleResult(hit, true);
  }

  // Whether the capsule provably stays clear of `o` while it moves from `from`
  // by `delta`: a lower bound on their distance over the whole sweep, larger than
  // the narrow phase's contact tolerance by a wide margin. Its conservative
  // advancement would then end past the sweep without a hit, so it is skipped.
  // Boxes, spheres and upright capsules have cheap bounds; other shapes never skip.
  bool StaysClearOf(const btCollisionObject& o, const btVector3& from, const btVector3& delta) const {
    constexpr float kClearance = 0.01f;
    if (!capsule_) return false;
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    const float r = capsule_->getRadius(), hh = capsule_->getHalfHeight();
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE: {
        // The swept segment is the parallelogram of these corners; a face plane of
        // the box with all of them in front bounds the distance from below.
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btVector3 corners[4] = {from - btVector3(0, hh, 0), from + btVector3(0, hh, 0),
                                      from + delta - btVector3(0, hh, 0), from + delta + btVector3(0, hh, 0)};
        btVector3 above(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), below = above;
        for (const btVector3& c : corners) {
          btVector3 local = t.invXform(c);
          above.setMin(local - half);
          below.setMin(-local - half);
        }
        float gap = std::max({above.x(), above.y(), above.z(), below.x(), below.y(), below.z()});
        return gap - r > kClearance;
      }
      case SPHERE_SHAPE_PROXYTYPE:
        return UprightGap(t.getOrigin(), 0.0f, static_cast<const btSphereShape*>(shape)->getRadius(), from, delta) - r >
               kClearance;
      case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        if (capsule->getUpAxis() != 1 || !(t.getBasis() == btMatrix3x3::getIdentity())) return false;
        return UprightGap(t.getOrigin(), capsule->getHalfHeight(), capsule->getRadius(), from, delta) - r > kClearance;
      }
      default: return false;
    }
  }

  // A lower bound on the distance from an upright capsule (centre c, half height
  // h, radius radius) to this one's core segment swept from `from` by `delta`:
  // the horizontal and the vertical separations are bounded apart.
  float UprightGap(const btVector3& c, float h, float radius, const btVector3& from, const btVector3& delta) const {
    float dx = delta.x(), dz = delta.z();
    float px = c.x() - from.x(), pz = c.z() - from.z();
    float len2 = dx * dx + dz * dz;
    float t = len2 > 0.0f ? std::clamp((px * dx + pz * dz) / len2, 0.0f, 1.0f) : 0.0f;
    float ex = px - t * dx, ez = pz - t * dz;
    float hh = capsule_->getHalfHeight();
    float lo = std::min(from.y(), from.y() + delta.y()) - hh, hi = std::max(from.y(), from.y() + delta.y()) + hh;
    float vertical = std::max({0.0f, c.y() - h - hi, lo - (c.y() + h)});
    return std::sqrt(ex * ex + ez * ez + vertical * vertical) - radius;
  }

  void Side(MoveResult& r, const btVector3& wanted) {
    btVector3 move = wanted;
    for (int i = 0; i < kSlideIterations; ++i) {
      float length = move.length();
      if (length < kTiny) return;
      btVector3 dir = move / length;
      SweepHit hit = Sweep(r.center, dir * (length + probe_));
      if (!hit.hit) {
        r.center += move;
        return;
      }
      float travel = std::clamp(hit.distance - skin_, 0.0f, length);
      r.center += dir * travel;
      r.flags |= CollisionFlags::Sides;
      btVector3 wall(hit.normal.x(), 0, hit.normal.z());
      if (wall.length2() < 1e-8f) return;
      wall.normalize();
      move = dir * (length - travel);
      move -= wall * move.dot(wall);
      if (move.dot(wanted) <= 0.0f) return;  // a corner: stop instead of jittering back
    }
  }

  void Down(MoveResult& r, float distance) {
    btVector3 dir(0, -1, 0);
    float remaining = distance;
    for (int i = 0; i < kSlideIterations && remaining > 0.0f; ++i) {
      SweepHit hit = Sweep(r.center, dir * (remaining + probe_));
      if (!hit.hit) {
        r.center += dir * remaining;
        return;
      }
      float travel = std::clamp(hit.distance - skin_, 0.0f, remaining);
      r.center += dir * travel;
      remaining -= travel;
      if (hit.normal.y() > 1e-3f) {
        r.flags |= CollisionFlags::Below;
        if (!r.grounded) r.groundPoint = hit.point;
        r.grounded = true;
        r.groundNormal = SurfaceNormal(hit);
        if (Walkable(r.groundNormal)) return;  // stand still on walkable ground
      }
      // Too steep to stand on: the rest of the fall slides down along it.
      btVector3 rest = dir * remaining;
      rest -= hit.normal * rest.dot(hit.normal);
      remaining = rest.length();
      if (remaining < kTiny) return;
      dir = rest / remaining;
    }
  }

  // A capsule resting on an edge sees a tilted contact normal; the face under the
  // contact tells whether it stands on a step or on a steep slope.
  btVector3 SurfaceNormal(const SweepHit& hit) const {
    if (Walkable(hit.normal)) return hit.normal;
    btVector3 side(hit.normal.x(), 0, hit.normal.z());
    if (side.length2() > 1e-8f) side.normalize();
    btVector3 from = hit.point - side * 0.02f + btVector3(0, 0.05f, 0);
    btVector3 to = from - btVector3(0, 0.15f, 0);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    auto* object = const_cast<btCollisionObject*>(hit.object);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), object, object->getCollisionShape(),
                                    object->getWorldTransform(), ray);
    if (ray.hasHit() && ray.m_hitNormalWorld.y() > 0.0f) return ray.m_hitNormalWorld.normalized();
    return hit.normal;
  }

  PhysicsWorld::Impl& world_;
  Slot& slot_;
  const btConvexShape* shape_;
  const btCapsuleShape* capsule_;  // the controller's shape, upright
  float skin_;
  float probe_;
  float minWalkableY_;
  bool castReady_ = false;
  btVector3 castMin_{0, 0, 0}, castMax_{0, 0, 0};
  Candidates candidates_;
};

// A lifted move may only land on ground whose contact lies at most stepOffset
// above the ground it started from, or whose rise the walkable slope under it
// explains (ramps). Comparing contact points, not capsule heights, also stops a
// capsule from riding up a high edge a little every frame.
bool LandingAllowed(const Mover& mover, const MoveResult& r, const ControllerState& c) {
  if (!r.grounded) return true;
  float rise = r.groundPoint.y() - c.groundPoint.y;
  if (rise <= 1e-3f) return true;
  if (!mover.Walkable(r.groundNormal)) return false;
  if (rise <= c.stepOffset + 1e-3f) return true;
  btVector3 flat = r.groundPoint - ToBt(c.groundPoint);
  flat.setY(0);
  float slope = std::acos(std::clamp(r.groundNormal.y(), -1.0f, 1.0f));
  return rise <= flat.length() * std::tan(slope) + 0.01f;
}

btVector3 CapsuleCenter(const Slot& s) { return ToBt(s.pose.position + s.center); }

void ApplySettings(Slot& s, const CharacterControllerDef& def) {
  s.center = def.center;
  s.radius = def.radius;
  s.height = def.height;
  s.controller.slopeLimit = Mathf::Clamp(def.slopeLimit, 0.0f, 90.0f);
  s.controller.stepOffset = std::max(def.stepOffset, 0.0f);
  s.controller.skinWidth = std::max(def.skinWidth, 1e-4f);
}

}  // namespace

ControllerId PhysicsWorld::CreateController(const CharacterControllerDef& def) {
  Impl& w = *impl_;
  uint32_t index = w.Allocate();
  Slot& s = w.At(index);
  s.isController = true;
  s.shapeType = ShapeType::Capsule;
  ApplySettings(s, def);
  s.pose.position = def.position;
  s.layer = PhysicsLayers::IsValid(def.layer) ? def.layer : 0;
  if (s.layer != def.layer) Log::Error(Cat("Physics: controller layer ", def.layer, " is out of range; using 0"));
  s.userData = def.userData;
  s.enabled = def.enabled;
  w.BuildObject(s);
  ColliderId id = w.IdOf(index);
  return {id.index, id.generation};
}

void PhysicsWorld::DestroyController(ControllerId id) {
  if (impl_->GetController(id)) DestroyCollider(ColliderId{id.index, id.generation});
}

bool PhysicsWorld::IsValid(ControllerId id) const { return impl_->GetController(id) != nullptr; }

ColliderId PhysicsWorld::GetControllerCollider(ControllerId id) const {
  return impl_->GetController(id) ? ColliderId{id.index, id.generation} : ColliderId{};
}

CollisionFlags PhysicsWorld::Move(ControllerId id, Vector3 displacement, float deltaTime) {
  Impl& w = *impl_;
  Slot* s = w.GetController(id);
  if (!s) return CollisionFlags::None;
  ControllerState& c = s->controller;
  if (!s->enabled) {
    c.flags = CollisionFlags::None;
    c.velocity = {};
    return CollisionFlags::None;
  }
  Vector3 start = s->pose.position;
  btVector3 origin = CapsuleCenter(*s);
  Vector3 horizontal{displacement.x, 0.0f, displacement.z};
  float lift = 0.0f;
  if (HasFlag(c.flags, CollisionFlags::Below) && displacement.y <= 0.0f && horizontal.sqrMagnitude() > 1e-12f) {
    float slope = std::min(c.slopeLimit, kMaxLiftSlope) * Mathf::Deg2Rad;
    lift = c.stepOffset + horizontal.magnitude() * std::tan(slope);
  }
  Mover mover(w, *s);
  const btVector3 start3 = origin;
  mover.Around(origin, displacement, lift);
  bool clear = mover.Depenetrate(origin);
  if (!SameBits(origin, start3)) mover.Around(origin, displacement, lift);
  MoveResult r = mover.Run(origin, displacement, lift);
  if (r.lifted && !LandingAllowed(mover, r, c)) r = mover.Run(origin, displacement, 0.0f);

  s->pose.position = FromBt(r.center) - s->center;
  w.PlaceObject(*s);
  // Remember a clear spot the capsule did not leave; a move elsewhere re-tests.
  c.clearValid = clear && SameBits(CapsuleCenter(*s), start3);
  c.clearCenter = start3;
  c.clearSince = w.changeSerial;
  c.flags = r.flags;
  if (r.grounded) c.groundPoint = FromBt(r.groundPoint);
  c.velocity = deltaTime > 0.0f ? (s->pose.position - start) / deltaTime : Vector3{};
  return r.flags;
}

bool PhysicsWorld::IsGrounded(ControllerId id) const {
  const Slot* s = impl_->GetController(id);
  return s && HasFlag(s->controller.flags, CollisionFlags::Below);
}

CollisionFlags PhysicsWorld::GetCollisionFlags(ControllerId id) const {
  const Slot* s = impl_->GetController(id);
  return s ? s->controller.flags : CollisionFlags::None;
}

Vector3 PhysicsWorld::GetVelocity(ControllerId id) const {
  const Slot* s = impl_->GetController(id);
  return s ? s->controller.velocity : Vector3{};
}

void PhysicsWorld::SetPosition(ControllerId id, Vector3 position) {
  Slot* s = impl_->GetController(id);
  if (!s) return;
  s->pose.position = position;
  s->controller.flags = CollisionFlags::None;  // the old ground is no reference any more
  impl_->PlaceObject(*s);
}

Vector3 PhysicsWorld::GetPosition(ControllerId id) const {
  const Slot* s = impl_->GetController(id);
  return s ? s->pose.position : Vector3{};
}

void PhysicsWorld::SetEnabled(ControllerId id, bool enabled) {
  if (impl_->GetController(id)) SetEnabled(ColliderId{id.index, id.generation}, enabled);
}

bool PhysicsWorld::IsEnabled(ControllerId id) const {
  const Slot* s = impl_->GetController(id);
  return s && s->enabled;
}

CharacterControllerDef PhysicsWorld::GetControllerDef(ControllerId id) const {
  const Slot* s = impl_->GetController(id);
  CharacterControllerDef def;
  if (!s) return def;
  def.position = s->pose.position;
  def.center = s->center;
  def.radius = s->radius;
  def.height = s->height;
  def.slopeLimit = s->controller.slopeLimit;
  def.stepOffset = s->controller.stepOffset;
  def.skinWidth = s->controller.skinWidth;
  def.layer = s->layer;
  def.userData = s->userData;
  def.enabled = s->enabled;
  return def;
}

void PhysicsWorld::SetControllerDef(ControllerId id, const CharacterControllerDef& def) {
  Slot* s = impl_->GetController(id);
  if (!s) return;
  ApplySettings(*s, def);
  impl_->BuildObject(*s);
}

}  // namespace Engine
