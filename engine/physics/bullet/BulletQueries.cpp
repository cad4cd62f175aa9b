// Bullet backend: ray casts, sphere casts and overlap queries. Callbacks live on
// the stack and results go to caller buffers, so queries allocate nothing.
#include <algorithm>

#include "engine/physics/bullet/BulletOverlap.h"
#include "engine/physics/bullet/BulletWorld.h"

namespace Engine {

using namespace PhysicsBullet;

namespace {

constexpr float kMaxQueryDistance = 1e5f;

struct QueryFilter {
  const PhysicsWorld::Impl* world;
  uint32_t mask;
  bool hitTriggers;
  bool Accepts(const btBroadphaseProxy* proxy) const {
    return world->QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers);
  }
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  QueryFilter filter;
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
};

struct AllRays : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  btVector3 from, to;
  std::vector<RaycastHit>& hits;
  float length;
  AllRays(const btVector3& f, const btVector3& t, QueryFilter q, std::vector<RaycastHit>& out, float len)
      : filter(q), from(f), to(t), hits(out), length(len) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const Slot* s = filter.world->SlotOf(r.m_collisionObject);
    RaycastHit hit;
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    hit.normal = FromBt(n.normalized());
    hit.distance = r.m_hitFraction * length;
    hit.collider = filter.world->IdOf(filter.world->IndexOf(*s));
    hit.userData = s->userData;
    // A concave mesh reports each crossed triangle: keep its nearest one.
    for (RaycastHit& h : hits)
      if (h.collider == hit.collider) {
        if (hit.distance < h.distance) h = hit;
        return m_closestHitFraction;
      }
    hits.push_back(hit);
    return m_closestHitFraction;  // keep the full ray
  }
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  QueryFilter filter;
  ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* probe;
  std::span<ColliderId> out;
  mutable int count = 0;
  OverlapCollector(QueryFilter f, const btCollisionObject* p, std::span<ColliderId> o) : filter(f), probe(p), out(o) {}
  // Candidates come here in the broadphase's order, each just before its narrow
  // phase. One clearly apart or clearly inside the probe is settled here instead, in
  // that same order, so the results read as the contact test would have made them.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (count >= static_cast<int>(out.size()) || !filter.Accepts(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = o->getCollisionShape();
    const btCollisionShape* mine = probe->getCollisionShape();
    if (!shape->isConvex() || !mine->isConvex()) return true;
    if (ClearlyApart(probe, mine, o, shape)) return false;
    if (!ClearlyOverlapping(probe, mine, o, shape)) return true;
    Add(o);
    return false;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.0f || count >= static_cast<int>(out.size())) return 0.0f;
    Add(w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject());
    return 0.0f;
  }
  void Add(const btCollisionObject* o) const {
    const Slot* s = filter.world->SlotOf(o);
    if (!s) return;
    ColliderId id = filter.world->IdOf(filter.world->IndexOf(*s));
    for (int i = 0; i < count; ++i)
      if (out[i] == id) return;
    out[count++] = id;
  }
};

RaycastHit HitFrom(const PhysicsWorld::Impl& w, const btCollisionObject* o, const btVector3& point,
                   const btVector3& normal, float distance) {
  const Slot* s = w.SlotOf(o);
  RaycastHit hit;
  hit.point = FromBt(point);
  hit.normal = FromBt(normal.normalized());
  hit.distance = distance;
  hit.collider = w.IdOf(w.IndexOf(*s));
  hit.userData = s->userData;
  return hit;
}

int Overlap(const PhysicsWorld::Impl& w, btCollisionShape& shape, const btTransform& t, std::span<ColliderId> results,
            uint32_t mask, bool hitTriggers) {
  if (results.empty()) return 0;
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(t);
  OverlapCollector collector({&w, mask, hitTriggers}, &probe, results);
  const_cast<PhysicsBullet::DynamicsWorld&>(w.world).contactTest(&probe, collector);
  return collector.count;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggerInteraction triggers) const {
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, kMaxQueryDistance);
  if (dir.sqrMagnitude() == 0.0f || !(length > 0.0f)) return std::nullopt;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestRay cb(from, to, {impl_.get(), layerMask, impl_->ResolveTriggers(triggers)});
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  return HitFrom(*impl_, cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                 cb.m_closestHitFraction * length);
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::span<RaycastHit> results,
                             uint32_t layerMask, QueryTriggerInteraction triggers) const {
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, kMaxQueryDistance);
  if (results.empty() || dir.sqrMagnitude() == 0.0f || !(length > 0.0f)) return 0;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  std::vector<RaycastHit>& hits = impl_->rayScratch;
  hits.clear();
  AllRays cb(from, to, {impl_.get(), layerMask, impl_->ResolveTriggers(triggers)}, hits, length);
  impl_->world.rayTest(from, to, cb);
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  int count = static_cast<int>(std::min(hits.size(), results.size()));
  std::copy_n(hits.begin(), count, results.begin());
  return count;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                   uint32_t layerMask, QueryTriggerInteraction triggers) const {
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, kMaxQueryDistance);
  if (dir.sqrMagnitude() == 0.0f || !(length > 0.0f)) return std::nullopt;
  btSphereShape sphere(std::max(radius, kMinExtent));
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), {impl_.get(), layerMask, impl_->ResolveTriggers(triggers)});
  impl_->world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  return HitFrom(*impl_, cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                 cb.m_closestHitFraction * length);
}

int PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, std::span<ColliderId> results,
                             uint32_t layerMask, QueryTriggerInteraction triggers) const {
  btVector3 half(std::max(std::fabs(halfExtents.x), kMinExtent), std::max(std::fabs(halfExtents.y), kMinExtent),
                 std::max(std::fabs(halfExtents.z), kMinExtent));
  btBoxShape box(half);
  box.setMargin(std::min(0.04f, 0.25f * half[half.minAxis()]));
  return Overlap(*impl_, box, btTransform(ToBt(rotation.normalized()), ToBt(center)), results, layerMask,
                 impl_->ResolveTriggers(triggers));
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::span<ColliderId> results, uint32_t layerMask,
                                QueryTriggerInteraction triggers) const {
  btSphereShape sphere(std::max(radius, kMinExtent));
  return Overlap(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), results, layerMask,
                 impl_->ResolveTriggers(triggers));
}

void PhysicsWorld::VisitStaticColliders(
    uint32_t layerMask, const std::function<void(ColliderId, const ShapeDef&, const Pose&)>& visit) const {
  const Impl& w = *impl_;
  for (uint32_t i = 0; i < w.slots.Capacity(); ++i) {
    if (!w.slots.At(i)) continue;
    const Slot& s = *w.slots.At(i);
    if (!s.enabled || s.trigger || s.isController || s.HasBody() || s.owner != kNoSlot) continue;
    if (!(layerMask & (1u << s.layer))) continue;
    ShapeDef shape;
    shape.type = s.shapeType;
    shape.center = s.center;
    shape.size = s.size;
    shape.radius = s.radius;
    shape.height = s.height;
    shape.vertices = s.meshVertices;
    shape.indices = s.meshIndices;
    visit(w.IdOf(i), shape, s.pose);
  }
}

}  // namespace Engine
