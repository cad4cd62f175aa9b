// Bullet backend: the fixed step and the trigger and collision events built
// after it. Hot path: everything here reuses its buffers.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/bullet/BulletOverlap.h"
#include "engine/physics/bullet/BulletWorld.h"

namespace Engine {

using namespace PhysicsBullet;

void PhysicsWorld::Step(float dt) {
  Impl& w = *impl_;
  if (!(dt > 0.0f)) {
    Log::Error(Cat("Physics: Step needs a positive dt, got ", dt));
    return;
  }
  w.UpdateDamping(dt);
  w.pendingContacts.clear();
  const auto& bodies = w.world.getNonStaticRigidBodies();
  bool anyDynamic = false;
  for (int i = 0; i < bodies.size() && !anyDynamic; ++i) anyDynamic = !bodies[i]->isStaticOrKinematicObject();
  // One step of exactly dt: no internal sub-stepping or interpolation.
  if (anyDynamic) w.world.stepSimulation(dt, 0, dt);
  else w.world.StepWithoutDynamicBodies(dt);
  // Dynamic bodies moved by the step count as changed for the controllers' checks.
  for (int i = 0; i < bodies.size(); ++i) {
    const btRigidBody* rb = bodies[i];
    if (rb->isStaticOrKinematicObject() || !rb->isActive()) continue;
    if (Slot* s = w.SlotOf(rb)) s->changedAt = ++w.changeSerial;
  }
  // Boxes of the bodies that moved, so the trigger pass sees this step's poses.
  w.world.updateAabbs();
  w.SyncAttached(false);
  w.CollectCollisionEvents();
  w.CollectTriggerEvents();
  w.slots.ReleaseRetired();
}

void PhysicsWorld::Impl::CollectCollisionEvents() {
  collisionEnters.clear();
  for (const PendingContact& pc : pendingContacts) {
    const btPersistentManifold* m = pc.manifold;
    if (m->getNumContacts() == 0) continue;
    int deepest = 0;
    for (int i = 1; i < m->getNumContacts(); ++i)
      if (m->getContactPoint(i).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = i;
    const btManifoldPoint& cp = m->getContactPoint(deepest);
    // Report from the dynamic side; Bullet's normal points from body1 to body0.
    bool firstIsCollider = At(pc.a).IsDynamic();
    uint32_t selfIndex = firstIsCollider ? pc.a : pc.b, otherIndex = firstIsCollider ? pc.b : pc.a;
    CollisionEvent e;
    e.collider = IdOf(selfIndex);
    e.other = IdOf(otherIndex);
    e.userData = At(selfIndex).userData;
    e.otherUserData = At(otherIndex).userData;
    const btVector3& point = firstIsCollider ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
    e.point = FromBt(point);
    e.normal = FromBt(firstIsCollider ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
    e.relativeVelocity = firstIsCollider ? pc.relativeVelocity : -pc.relativeVelocity;
    collisionEnters.push_back(e);
  }
  pendingContacts.clear();
}

void PhysicsWorld::Impl::CollectTriggerEvents() {
  triggerEnters.clear();
  triggerStays.clear();
  triggerExits.clear();
  scratchPairs.clear();
  btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
  int n = cache->getNumOverlappingPairs();
  btBroadphasePair* pairs = n > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
  for (int i = 0; i < n; ++i) {
    auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (o0->hasContactResponse() && o1->hasContactResponse()) continue;  // no trigger in this pair
    const Slot* a = SlotOf(o0);
    const Slot* b = SlotOf(o1);
    if (!a || !b || !TriggerPairAccepted(*a, *b)) continue;
    uint32_t ia = IndexOf(*a), ib = IndexOf(*b);
    if (Moved(*a) || Moved(*b)) {
      // Only dynamic bodies move without their boxes following at once (one that
      // falls asleep in the step keeps the box it had before its last move).
      if (!TriggerOverlap(world, o0, o1, !a->IsDynamic() && !b->IsDynamic())) continue;
    } else {
      TriggerPair probe;
      probe.key = PairKey(ia, ib);
      if (!std::binary_search(triggerPairs.begin(), triggerPairs.end(), probe)) continue;
    }
    // The trigger side, or the lower slot when both are triggers, so the pair
    // reads the same every step.
    bool aIsTrigger = a->trigger && (!b->trigger || ia < ib);
    uint32_t t = aIsTrigger ? ia : ib, o = aIsTrigger ? ib : ia;
    const Slot& ts = aIsTrigger ? *a : *b;
    const Slot& os = aIsTrigger ? *b : *a;
    scratchPairs.push_back({PairKey(ia, ib), IdOf(t), IdOf(o), ts.userData, os.userData});
  }
  std::sort(scratchPairs.begin(), scratchPairs.end());

  auto event = [](const TriggerPair& p) {
    return TriggerEvent{p.trigger, p.other, p.triggerUserData, p.otherUserData};
  };
  size_t i = 0, j = 0;
  while (i < triggerPairs.size() || j < scratchPairs.size()) {
    if (j == scratchPairs.size() || (i < triggerPairs.size() && triggerPairs[i].key < scratchPairs[j].key)) {
      triggerExits.push_back(event(triggerPairs[i++]));
    } else if (i == triggerPairs.size() || scratchPairs[j].key < triggerPairs[i].key) {
      triggerEnters.push_back(event(scratchPairs[j++]));
    } else {
      ++i;
      ++j;
    }
  }
  for (const TriggerPair& p : scratchPairs) triggerStays.push_back(event(p));
  std::swap(triggerPairs, scratchPairs);
  ++triggerPass;
  retestAllTriggers = false;
}

std::span<const TriggerEvent> PhysicsWorld::TriggerEnters() const { return impl_->triggerEnters; }
std::span<const TriggerEvent> PhysicsWorld::TriggerStays() const { return impl_->triggerStays; }
std::span<const TriggerEvent> PhysicsWorld::TriggerExits() const { return impl_->triggerExits; }
std::span<const CollisionEvent> PhysicsWorld::CollisionEnters() const { return impl_->collisionEnters; }

}  // namespace Engine
