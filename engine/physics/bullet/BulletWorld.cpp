// Bullet backend: world setup, colliders and their Bullet objects, world
// membership, ignored pairs. Bodies, stepping, queries and controllers live in
// the sibling files.
#include "engine/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/physics/bullet/BulletBroadphase.h"

namespace Engine {

using namespace PhysicsBullet;

namespace {

// Only the size of a scale counts: -2 scales shapes and centers as 2 does, and SetPose does not
// rebuild when just a sign flips.
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Only solid pairs with a dynamic side reach Bullet's narrow phase; everything
// else drops its algorithm so no stale contact survives a filter change.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Cheap outs first: triggers and controllers never respond, and Bullet itself
  // skips pairs that are both asleep (keeping their contacts for waking up).
  if (o0->hasContactResponse() && o1->hasContactResponse()) {
    if (!o0->isActive() && !o1->isActive()) return;
  } else if (!pair.m_algorithm) {
    // Without an algorithm the pair holds no contacts, so there is nothing to drop. One left over
    // from when both sides were solid goes on to be freed below.
    return;
  }
  auto* w = static_cast<PhysicsWorld::Impl*>(o0->getUserPointer());
  const Slot* a = w ? w->SlotOf(o0) : nullptr;
  const Slot* b = w ? w->SlotOf(o1) : nullptr;
  if (a && b && w->SolidPairAccepted(*a, *b)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (pair.m_algorithm) {
    // The algorithm sits in memory handed out by the dispatcher, so its destructor runs by hand
    // before the memory goes back. The null lets the default callback create a new one if the pair
    // is accepted again.
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
  }
}

// Bullet reports a manifold's first point through a global hook; each world
// recognises its own objects through the user pointer. Only recorded here: the
// events are built after the step.
void ContactStarted(btPersistentManifold* const& m) {
  auto* w = static_cast<PhysicsWorld::Impl*>(m->getBody0()->getUserPointer());
  if (!w || m->getBody1()->getUserPointer() != w) return;
  const Slot* a = w->SlotOf(m->getBody0());
  const Slot* b = w->SlotOf(m->getBody1());
  if (!a || !b || !w->SolidPairAccepted(*a, *b)) return;
  // Plain collision objects have no velocity in Bullet and count as standing still.
  auto velocity = [](const btCollisionObject* o) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    return rb ? FromBt(rb->getLinearVelocity()) : Vector3{};
  };
  // The velocities are read during the narrow phase, before the solver changes them, so they are
  // the speeds of the impact. Body0 at 5 and body1 at -3 along x give 8; CollectCollisionEvents
  // flips the sign when it reports from the other side.
  w->pendingContacts.push_back({w->IndexOf(*a), w->IndexOf(*b), m, velocity(m->getBody0()) - velocity(m->getBody1())});
}

// A pending entry keeps a raw manifold pointer that is read after the step, so a contact that ends
// before then must be taken out of the list.
void ContactEnded(btPersistentManifold* const& m) {
  auto* w = static_cast<PhysicsWorld::Impl*>(m->getBody0()->getUserPointer());
  if (!w) return;
  auto& pending = w->pendingContacts;
  for (size_t i = 0; i < pending.size();) {
    if (pending[i].manifold == m) {
      // The last entry fills the gap and i stays put, since the entry moved in is unchecked. From
      // [m, x, m] the first removal leaves [m, x], the second [x]. The order of the entries is not
      // kept.
      pending[i] = pending.back();
      pending.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace

PhysicsWorld::Impl::Impl() {
  dispatcher.setNearCallback(&NearCallback);
  // These two hooks are shared by the whole process, unlike the near callback above, so each new
  // world writes the same pointers again.
  gContactStartedCallback = &ContactStarted;
  gContactEndedCallback = &ContactEnded;
  // Statics never move by themselves: their boxes are refreshed when the caller
  // moves them, not every step.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(ToBt(gravity));
  slots.Reserve(1024);
  // A level's pairs and events grow through a race: room for them up front, so no
  // step allocates (the ignored pairs' nodes are made once and pooled).
  triggerPairs.reserve(2048);
  scratchPairs.reserve(2048);
  triggerEnters.reserve(512);
  triggerStays.reserve(2048);
  triggerExits.reserve(512);
  pendingContacts.reserve(512);
  collisionEnters.reserve(512);
  constexpr uint64_t kReservedIgnoredPairs = 4096;
  ignoredPairs.reserve(kReservedIgnoredPairs);
  // The keys are throwaways: 0 to 4095 are all different, so each insert needs its own node, and
  // clear removes them before a real pair is stored.
  for (uint64_t k = 0; k < kReservedIgnoredPairs; ++k) ignoredPairs.insert(k);
  ignoredPairs.clear();
}

PhysicsWorld::Impl::~Impl() {
  // Objects leave the Bullet world while they and their shapes still exist. Nothing is woken, as
  // the whole world is going away.
  ForEachLive([this](Slot& s) { RemoveFromWorld(s, false); });
}

// ---- Slots ------------------------------------------------------------------

Slot* PhysicsWorld::Impl::Get(ColliderId id) { return slots.Get(id); }

const Slot* PhysicsWorld::Impl::Get(ColliderId id) const { return const_cast<Impl*>(this)->Get(id); }

// Controllers share the slots of the colliders, so the id is looked up as a collider id. A live
// slot that is no controller gives null, as a stale id does.
Slot* PhysicsWorld::Impl::GetController(ControllerId id) {
  Slot* s = Get(ColliderId{id.index, id.generation});
  return s && s->isController ? s : nullptr;
}

const Slot* PhysicsWorld::Impl::GetController(ControllerId id) const {
  return const_cast<Impl*>(this)->GetController(id);
}

uint32_t PhysicsWorld::Impl::Allocate() {
  ColliderId id = slots.Add();
  Slot& s = slots.Expect(id);
  // Ids count from one and slots from zero: the id with index 7 has slot 6.
  s.slot = id.index - 1;
  return s.slot;
}

// ---- Shapes and objects -----------------------------------------------------

float PhysicsWorld::Impl::ClampExtent(Slot& s, float v, float scale) {
  // Written as a negated test so that NaN is caught as well. The warning comes once per slot,
  // however often its shape is rebuilt.
  if (!(v > 0.0f)) {
    if (!s.warnedClamp) {
      Log::Warning(Cat("Physics: collider ", IdOf(IndexOf(s)).index, " (userData ", s.userData,
                       ") has a non-positive size ", v, "; clamped to ", kMinExtent));
      s.warnedClamp = true;
    }
    v = kMinExtent;
  }
  // The floor applies again after scaling, so a zero or tiny scale cannot shrink an extent below
  // kMinExtent. This case gives no warning.
  return std::max(v * scale, kMinExtent);
}

// Makes the shape from the slot's fields and the absolute scale, which is baked into the sizes;
// that is why a new scale needs a rebuild. The Bullet object that uses the old shape must be gone
// before the call.
void PhysicsWorld::Impl::BuildShape(Slot& s) {
  s.shape.reset();
  s.meshArray.reset();
  Vector3 sc = Abs(s.pose.scale);
  if (s.shapeType == ShapeType::Mesh) {
    // Each index must name an existing vertex, as Bullet reads them unchecked: with 4 vertices an
    // index of 4 is refused, and so is a list of 7 indices.
    bool valid = !s.meshVertices.empty() && !s.meshIndices.empty() && s.meshIndices.size() % 3 == 0;
    for (uint32_t i : s.meshIndices) valid = valid && i < s.meshVertices.size();
    if (valid) {
      s.scaledVertices.resize(s.meshVertices.size());
      for (size_t i = 0; i < s.meshVertices.size(); ++i) s.scaledVertices[i] = Vector3::Scale(s.meshVertices[i], sc);
      // The array keeps pointers into meshIndices and scaledVertices and copies neither, so both
      // buffers live in the slot and must not be resized while the shape is in use.
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(s.meshIndices.size() / 3), reinterpret_cast<int*>(s.meshIndices.data()),
          static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(s.scaledVertices.size()),
          reinterpret_cast<btScalar*>(s.scaledVertices.data()), static_cast<int>(sizeof(Vector3)));
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
      return;
    }
    Log::Error(Cat("Physics: mesh collider ", IdOf(IndexOf(s)).index, " (userData ", s.userData,
                   ") has no valid triangles; using a tiny box"));
    // The slot itself becomes a box, so later rebuilds take the box path and the error is not
    // logged again.
    s.shapeType = ShapeType::Box;
    s.size = Vector3::one() * kMinExtent;
    s.center = {};
    s.meshVertices.clear();
    s.meshIndices.clear();
  }
  switch (s.shapeType) {
    case ShapeType::Box: {
      // Bullet wants half extents: a size of 2 with a scale of 3 gives a half extent of 3.
      btVector3 half(ClampExtent(s, s.size.x, sc.x) * 0.5f, ClampExtent(s, s.size.y, sc.y) * 0.5f,
                     ClampExtent(s, s.size.z, sc.z) * 0.5f);
      auto box = std::make_unique<btBoxShape>(half);
      // The margin sits inside a box; thin boxes need a thinner one.
      box->setMargin(std::min(0.04f, 0.25f * half[half.minAxis()]));
      s.shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 2,
      // 3) becomes 1.5.
      s.shape = std::make_unique<btSphereShape>(ClampExtent(s, s.radius, std::max({sc.x, sc.y, sc.z})));
      break;
    case ShapeType::Capsule: {
      float r = ClampExtent(s, s.radius, std::max(sc.x, sc.z));
      float h = ClampExtent(s, s.height, sc.y);
      // The slot's height is the full one, while Bullet wants the part between the cap centers:
      // height 2 and radius 0.5 give 1. When the caps are taller than the height this is 0, which
      // leaves a sphere.
      s.shape = std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
      break;
    }
    // Never reached, since a mesh has either returned above or been turned into a box.
    case ShapeType::Mesh: break;
  }
}

// Reads the pose back from the simulated body. Bullet's origin is the shape's center, so the
// scaled, rotated center is taken off again: a box with center y 1, scale 2 and no rotation,
// simulated at y 5, has its pose at y 3. Scale comes from the slot, as Bullet holds none; without
// a body the stored pose is the answer.
Pose PhysicsWorld::Impl::OwnerPose(const Slot& owner) const {
  if (!owner.HasBody() || !owner.object) return owner.pose;
  const btTransform& t = owner.object->getWorldTransform();
  Pose p = owner.pose;
  p.rotation = FromBt(t.getRotation());
  Vector3 offset = p.rotation * Vector3::Scale(Abs(p.scale), owner.center);
  p.position = FromBt(t.getOrigin()) - offset;
  return p;
}

btTransform PhysicsWorld::Impl::WorldTransform(const Slot& s) const {
  Pose p = s.pose;
  // A rider's pose is relative to its owner, whose scale is not applied. With the owner at (10, 0,
  // 0) turned 90 degrees about y, a rider at (0, 0, 2) ends up at (12, 0, 0).
  if (s.owner != kNoSlot) {
    Pose o = OwnerPose(At(s.owner));
    p.position = o.position + o.rotation * s.pose.position;
    p.rotation = o.rotation * s.pose.rotation;
  }
  Quaternion q = s.isController ? Quaternion::identity() : p.rotation.normalized();
  Vector3 center = s.shapeType == ShapeType::Mesh ? Vector3{} : Vector3::Scale(Abs(p.scale), s.center);
  return btTransform(ToBt(q), ToBt(p.position + q * center));
}

// Replaces the slot's Bullet object after a change that cannot be made in place. The new one is
// put where the slot's pose says, so a simulated position must be written there before the call.
void PhysicsWorld::Impl::BuildObject(Slot& s) {
  ++structureVersion;
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  // A body that is already dynamic keeps its current speed through the rebuild. Otherwise a
  // dynamic slot starts with the velocities stored in its body settings.
  if (btRigidBody* old = s.Rigid(); old && !old->isStaticOrKinematicObject()) {
    linear = old->getLinearVelocity();
    angular = old->getAngularVelocity();
  } else if (s.IsDynamic()) {
    linear = ToBt(s.body.velocity);
    angular = ToBt(s.body.angularVelocity);
  }
  RemoveFromWorld(s);
  // BuildShape frees the old shape, so the object pointing to it goes first, and it had to leave
  // the world before that.
  s.object.reset();
  s.motion.reset();
  BuildShape(s);
  btTransform t = WorldTransform(s);
  if (s.HasBody()) {
    // Tested after BuildShape, so a mesh without valid triangles is a box by now and may stay
    // dynamic. The change to kinematic is stored and holds for later rebuilds too.
    if (s.shapeType == ShapeType::Mesh && s.IsDynamic()) {
      Log::Error(Cat("Physics: mesh collider ", IdOf(IndexOf(s)).index, " cannot be a dynamic body; made kinematic"));
      s.body.type = BodyType::Kinematic;
    }
    s.motion = std::make_unique<btDefaultMotionState>(t);
    // Every body starts with zero mass, which Bullet takes as static. A kinematic body stays so; a
    // dynamic one goes through ApplyBodySettings before it enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, s.motion.get(), s.shape.get());
    info.m_friction = 0.6f;
    auto body = std::make_unique<btRigidBody>(info);
    if (s.IsDynamic()) {
      // Without this flag addRigidBody would overwrite the body's own gravity with the world's.
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setLinearVelocity(linear);
      body->setAngularVelocity(angular);
    } else {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    s.object = std::move(body);
    if (s.IsDynamic()) ApplyBodySettings(s);
  } else {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setWorldTransform(t);
    s.object->setFriction(0.6f);
    bool moving = s.isController || s.owner != kNoSlot;
    s.object->setCollisionFlags(moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    // A new collision object starts out active. Marked as sleeping, it is left out of updateAabbs,
    // and NearCallback can skip its pair with a body asleep on it.
    s.object->forceActivationState(ISLAND_SLEEPING);
  }
  // The object still forms broadphase pairs, which the trigger pass needs, but no contact pushes
  // anything. The flag is added to the static or kinematic one set above.
  if (s.trigger || s.isController)
    s.object->setCollisionFlags(s.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // NearCallback and the contact hooks find their world through this pointer; objects without it
  // get no contacts.
  s.object->setUserPointer(this);
  s.object->setUserIndex(static_cast<int>(IndexOf(s)));
  if (s.enabled) AddToWorld(s);
  Touch(s);  // also when out of the world: its riders follow it in the next step
}

void PhysicsWorld::Impl::AddToWorld(Slot& s) {
  if (s.inWorld || !s.object) return;
  // Bullet pairs two objects only if each one's mask holds the other's group. Static objects look
  // for moving ones alone, so two statics never form a pair.
  int group = s.IsMoving() ? kGroupMoving : kGroupStatic;
  int mask = s.IsMoving() ? (kGroupStatic | kGroupMoving) : kGroupMoving;
  if (btRigidBody* rb = s.Rigid()) world.addRigidBody(rb, group, mask);
  else world.addCollisionObject(s.object.get(), group, mask);
  s.inWorld = true;
  s.boxFromUpdate = false;  // added with the shape's bare box
  Touch(s);
}

void PhysicsWorld::Impl::RemoveFromWorld(Slot& s, bool wake) {
  if (!s.inWorld) return;
  // This must come before the removal, which destroys the manifolds that WakeTouching searches.
  // Triggers and controllers hold nothing up, so they skip it.
  if (wake && !s.trigger && !s.isController) WakeTouching(s.object.get());
  if (btRigidBody* rb = s.Rigid()) world.removeRigidBody(rb);
  else world.removeCollisionObject(s.object.get());
  s.inWorld = false;
}

// Bodies resting on something that leaves must not stay asleep in the air.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* o) {
  // Manifolds are not sorted by object, so all of them are walked. The number of contact points is
  // not checked, so a body that is merely close may be woken too.
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other =
        m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

namespace {
// Bit for bit, so a pose that only looks equal (0 and -0) still counts as a move.
bool SameBits(const btTransform& a, const btTransform& b) {
  // Just x, y and z are compared, because a btVector3 has a fourth scalar that plays no part in
  // the pose.
  for (int r = 0; r < 3; ++r)
    if (std::memcmp(&a.getBasis()[r], &b.getBasis()[r], 3 * sizeof(btScalar)) != 0) return false;
  return std::memcmp(&a.getOrigin(), &b.getOrigin(), 3 * sizeof(btScalar)) == 0;
}
}  // namespace

// Moves the existing object to where the slot's pose, and its owner's if it has one, puts it. This
// suits changes of position and rotation; a changed scale needs BuildObject.
void PhysicsWorld::Impl::PlaceObject(Slot& s) {
  if (!s.object) return;
  btTransform t = WorldTransform(s);
  // Colliders are re-placed whenever their transform is written, even with the
  // same values (an idle character's); only a real move makes the trigger pass
  // test their pairs again. A dynamic body stays touched: placing it resets its motion.
  bool moved = s.IsDynamic() || !SameBits(t, s.object->getWorldTransform());
  if (btRigidBody* rb = s.Rigid()) {
    if (s.IsDynamic()) {
      rb->setCenterOfMassTransform(t);  // also resets the interpolation transform
    } else {
      // Keep the interpolation transform: Bullet derives the kinematic velocity
      // that pushes dynamic bodies from it.
      rb->setWorldTransform(t);
    }
    // In the step Bullet reads a kinematic body's pose from its motion state, so an old value here
    // would undo the move.
    s.motion->setWorldTransform(t);
    // Wakes a sleeping dynamic body so that it reacts to its new place. A kinematic body keeps
    // DISABLE_DEACTIVATION, which activate does not replace.
    rb->activate(true);
  } else {
    s.object->setWorldTransform(t);
  }
  if (s.inWorld) {
    // updateAabbs skips inactive objects, so the broadphase learns of their move only here.
    world.updateSingleAabb(s.object.get());
    s.boxFromUpdate = true;
  }
  if (moved) Touch(s);
  // Notes which change of the owner this place answers to. If the owner's changedAt goes from 42
  // to 43 later, SyncAttached sees the difference and places the rider again.
  if (s.owner != kNoSlot) s.placedFor = At(s.owner).changedAt;
}

bool PhysicsWorld::Impl::Moved(const Slot& s) const {
  // triggerPass goes up at the end of each trigger pass, so a touch made between two steps counts
  // in the next pass and then expires.
  if (s.touchedPass == triggerPass || retestAllTriggers) return true;
  const btRigidBody* rb = s.IsDynamic() ? s.Rigid() : nullptr;
  return rb && rb->isActive();
}

// Only a dynamic owner moves in the step; any other moves when it is placed or
// rebuilt, which touches it. A rider whose owner did not move keeps its place and
// its trigger results; its box is still handed to the broadphase as every step
// before, so the broadphase's pair bookkeeping stays as it was.
void PhysicsWorld::Impl::SyncAttached(bool all) {
  for (uint32_t index : attached) {
    Slot& s = At(index);
    if (!s.inWorld) continue;
    const Slot& owner = At(s.owner);
    if (!all && owner.IsDynamic()) {
      if (!owner.Rigid()->isActive()) continue;  // a sleeping brick's trigger has not moved
    } else if (!all && (owner.touchedPass != triggerPass || s.placedFor == owner.changedAt)) {
      // Also when the owner moved but this trigger was placed after it (the owner's
      // SetPose places its riders at once): the place would come out the same.
      // Unmoved, so updateSingleAabb would compute the box it stored last time.
      btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
      // A box set on adding lacks the contact margin that updateSingleAabb puts around it, so the
      // first pass after an add computes it once before it can be kept.
      if (s.boxFromUpdate && proxy) {
        KeepStoredBox(broadphase, proxy, &dispatcher);
      } else {
        world.updateSingleAabb(s.object.get());
        s.boxFromUpdate = true;
      }
      continue;
    }
    PlaceObject(s);
  }
}

void PhysicsWorld::Impl::Detach(uint32_t index) {
  Slot& s = At(index);
  if (s.owner == kNoSlot) return;
  // The rider's relative pose becomes a world pose, so it stays where it is when the owner goes.
  // This needs the owner's object to exist still.
  Pose o = OwnerPose(At(s.owner));
  s.pose.position = o.position + o.rotation * s.pose.position;
  s.pose.rotation = o.rotation * s.pose.rotation;
  auto& riders = At(s.owner).riders;
  riders.erase(std::remove(riders.begin(), riders.end(), index), riders.end());
  attached.erase(std::remove(attached.begin(), attached.end(), index), attached.end());
  // The link must be cut before the rebuild, or WorldTransform would add the owner's pose twice:
  // an owner at x 10 and a rider at 2 give 12, not 22.
  s.owner = kNoSlot;
  BuildObject(s);
}

// Tells whether anything in the box, or the slot itself, has changed since the given serial. It
// leans towards yes: an object without a slot counts as changed.
bool PhysicsWorld::Impl::ChangedNear(const Slot& self, const btVector3& min, const btVector3& max,
                                     uint64_t since) const {
  if (globalChangeAt > since || self.changedAt > since) return true;
  struct Probe : btBroadphaseAabbCallback {
    const Impl& w;
    const Slot& self;
    uint64_t since;
    bool changed = false;
    Probe(const Impl& world, const Slot& s, uint64_t t) : w(world), self(s), since(t) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const Slot* o = w.SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (o != &self && (!o || o->changedAt > since)) changed = true;
      return !changed;
    }
  } probe(*this, self, since);
  const_cast<btDbvtBroadphase&>(broadphase).aabbTest(min, max, probe);
  return probe.changed;
}

// ---- Filters ----------------------------------------------------------------

bool PhysicsWorld::Impl::Ignored(const Slot& a, const Slot& b) const {
  // Both sides count their ignored pairs, so a zero on either side settles the answer without a
  // set lookup. The counts must therefore match the set exactly.
  if (a.ignoreCount == 0 || b.ignoreCount == 0) return false;
  return ignoredPairs.count(PairKey(IndexOf(a), IndexOf(b))) != 0;
}

// Used for both the narrow phase and the contact hook, so a pair that may not collide is not
// reported either.
bool PhysicsWorld::Impl::SolidPairAccepted(const Slot& a, const Slot& b) const {
  if (a.trigger || b.trigger || a.isController || b.isController) return false;
  if (!a.IsDynamic() && !b.IsDynamic()) return false;
  return layers.Collide(a.layer, b.layer) && !Ignored(a, b);
}

bool PhysicsWorld::Impl::TriggerPairAccepted(const Slot& a, const Slot& b) const {
  if (!a.trigger && !b.trigger) return false;
  if (!a.IsMoving() && !b.IsMoving()) return false;
  // Riders stand for their owner here, so two riders on the same body do not trigger each other
  // either: with owner 3 both roots are 3.
  uint32_t rootA = a.owner != kNoSlot ? a.owner : IndexOf(a);
  uint32_t rootB = b.owner != kNoSlot ? b.owner : IndexOf(b);
  if (rootA == rootB) return false;  // a body never triggers its own riders
  // Bullet's default algorithms have no test between two triangle meshes of this kind.
  if (a.shapeType == ShapeType::Mesh && b.shapeType == ShapeType::Mesh) return false;
  return layers.Collide(a.layer, b.layer) && !Ignored(a, b);
}

bool PhysicsWorld::Impl::QueryAccepts(const btCollisionObject* o, uint32_t mask, bool hitTriggers) const {
  const Slot* s = SlotOf(o);
  if (!s || !s->inWorld) return false;
  // Layer 5 passes if bit 5 of the mask is set. The & 31 keeps the shift within the 32 bits.
  if (((mask >> (static_cast<unsigned>(s->layer) & 31u)) & 1u) == 0) return false;
  return hitTriggers || !s->trigger;
}

// ---- Facade: world settings, layers, colliders --------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type, as the unique_ptr needs to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vector3 gravity) {
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBt(gravity));
  // Dynamic bodies are flagged to ignore the world's gravity, so each one has to be given the new
  // value.
  impl_->ForEachLive([this](Slot& s) {
    if (s.IsDynamic()) impl_->ApplyBodySettings(s);
  });
}
Vector3 PhysicsWorld::GetGravity() const { return impl_->gravity; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }
bool PhysicsWorld::QueriesHitTriggers() const { return impl_->queriesHitTriggers; }
// Even a mere read through this overload makes the next trigger pass test all its accepted pairs
// again and ChangedNear report a change. The const overload costs nothing.
PhysicsLayers& PhysicsWorld::Layers() {
  impl_->retestAllTriggers = true;  // the matrix may change through this reference
  impl_->globalChangeAt = ++impl_->changeSerial;
  return impl_->layers;
}
const PhysicsLayers& PhysicsWorld::Layers() const { return impl_->layers; }

namespace {
int CheckedLayer(int layer) {
  if (PhysicsLayers::IsValid(layer)) return layer;
  Log::Error(Cat("Physics: layer ", layer, " is out of range 0..31; using 0"));
  return 0;
}
}  // namespace

ColliderId PhysicsWorld::CreateCollider(const ColliderDef& def) {
  Impl& w = *impl_;
  uint32_t index = w.Allocate();
  Slot& s = w.At(index);
  uint32_t number = w.IdOf(index).index;  // what the log calls it
  s.shapeType = def.shape.type;
  s.center = def.shape.center;
  s.size = def.shape.size;
  s.radius = def.shape.radius;
  s.height = def.shape.height;
  s.meshVertices.assign(def.shape.vertices.begin(), def.shape.vertices.end());
  s.meshIndices.assign(def.shape.indices.begin(), def.shape.indices.end());
  s.pose = def.pose;
  s.trigger = def.isTrigger;
  s.enabled = def.enabled;
  s.layer = CheckedLayer(def.layer);
  s.userData = def.userData;
  s.body = def.body;
  // NaN fails this test too and is replaced like zero or a negative mass.
  if (s.HasBody() && !(s.body.mass > 0.0f)) {
    Log::Warning(Cat("Physics: mass ", s.body.mass, " of collider ", number, " is not positive; using 0.0001"));
    s.body.mass = 1e-4f;
  }
  if (!def.attachedTo.IsNone()) {
    Slot* owner = w.Get(def.attachedTo);
    // A collider with no usable owner is still created, and its pose is then read as a world pose.
    if (!owner || !owner->HasBody()) {
      Log::Error(Cat("Physics: collider ", number, " rides collider ", def.attachedTo.index,
                     " which has no rigid body; left in place"));
    } else {
      if (!s.trigger) {
        Log::Error(Cat("Physics: collider ", number, " rides a body but is not a trigger; made a trigger"));
        s.trigger = true;
      }
      // Owner and rider are linked before BuildObject, because WorldTransform reads the pose as
      // relative only when the owner is set.
      s.owner = Impl::IndexOf(*owner);
      // A rider gets no body of its own, whatever the definition asks for: SyncAttached and
      // SetPose move it with its owner.
      s.body.type = BodyType::Static;
      owner->riders.push_back(index);
      w.attached.push_back(index);
    }
  }
  w.BuildObject(s);
  return w.IdOf(index);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
  Impl& w = *impl_;
  Slot* s = w.Get(id);
  if (!s) return;
  const uint32_t index = Impl::IndexOf(*s);
  ++w.structureVersion;
  // Detach removes the rider from this very list, so the loop runs over a list moved out of the
  // slot. It comes first because Detach reads the owner's pose from the body freed below.
  std::vector<uint32_t> riders = std::move(s->riders);
  for (uint32_t r : riders) w.Detach(r);
  s = &w.At(index);
  if (s->owner != kNoSlot) {
    auto& list = w.At(s->owner).riders;
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
    w.attached.erase(std::remove(w.attached.begin(), w.attached.end(), index), w.attached.end());
  }
  w.RemoveFromWorld(*s);
  if (s->ignoreCount > 0) {
    for (auto it = w.ignoredPairs.begin(); it != w.ignoredPairs.end();) {
      // A key holds one slot in its upper 32 bits and the other in its lower. If slot 9 goes and
      // the key holds 3 and 9, slot 3 has one ignored pair less.
      uint32_t lo = static_cast<uint32_t>(*it >> 32), hi = static_cast<uint32_t>(*it);
      if (lo == index || hi == index) {
        w.At(lo == index ? hi : lo).ignoreCount--;
        it = w.ignoredPairs.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The object goes before the shape it points to.
  s->object.reset();
  s->motion.reset();
  s->shape.reset();
  s->meshArray.reset();
  // Retired rather than released at once: the last trigger pass may still hold pairs with this
  // index, and Step calls ReleaseRetired after it has built its events.
  w.slots.Retire(id);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Get(id) != nullptr; }
size_t PhysicsWorld::ColliderCount() const { return impl_->slots.Size(); }
// BuildObject and DestroyCollider raise this, so a new scale, shape or trigger setting counts as a
// structural change too.
uint64_t PhysicsWorld::StructureVersion() const { return impl_->structureVersion; }

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Slot* s = impl_->Get(id);
  if (!s || s->enabled == enabled) return;
  s->enabled = enabled;
  if (enabled) {
    // SyncAttached skips riders that are out of the world, so their place may be old. It is worked
    // out before AddToWorld, which takes the box from it.
    if (!s->HasBody()) impl_->PlaceObject(*s);  // a body keeps where it was simulated to
    impl_->AddToWorld(*s);
  } else {
    impl_->RemoveFromWorld(*s);
  }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  return s && s->enabled;
}

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose) {
  Impl& w = *impl_;
  Slot* s = w.Get(id);
  if (!s) return;
  bool rescale = !(Abs(pose.scale) == Abs(s->pose.scale));
  // Stored first, since both BuildObject and PlaceObject compute the transform from it.
  s->pose = pose;
  if (s->isController) s->pose.rotation = Quaternion::identity();
  if (rescale) w.BuildObject(*s);
  else w.PlaceObject(*s);
  // Riders come after their owner because their place is taken from the owner's current object.
  for (uint32_t r : s->riders) w.PlaceObject(w.At(r));
}

Pose PhysicsWorld::GetPose(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  if (!s) return {};
  // A body answers with its simulated pose. A rider has none and returns the pose relative to its
  // owner, the same form SetPose takes.
  return s->HasBody() ? impl_->OwnerPose(*s) : s->pose;
}

void PhysicsWorld::SetShape(ColliderId id, const ShapeDef& shape) {
  Slot* s = impl_->Get(id);
  if (!s) return;
  // This comes before the fields change: OwnerPose takes the center off the body's transform, so
  // with the new center the pose would be off by the difference.
  impl_->KeepSimulatedPose(*s);
  s->shapeType = shape.type;
  s->center = shape.center;
  s->size = shape.size;
  s->radius = shape.radius;
  s->height = shape.height;
  s->meshVertices.assign(shape.vertices.begin(), shape.vertices.end());
  s->meshIndices.assign(shape.indices.begin(), shape.indices.end());
  impl_->BuildObject(*s);
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  Slot* s = impl_->Get(id);
  if (!s || s->trigger == isTrigger || s->isController) return;
  if (!isTrigger && s->owner != kNoSlot) {
    Log::Error(Cat("Physics: collider ", id.index, " rides a body and must stay a trigger"));
    return;
  }
  s->trigger = isTrigger;
  impl_->KeepSimulatedPose(*s);
  // The contact response flag is set only when the object is built, so switching it takes a
  // rebuild.
  impl_->BuildObject(*s);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  return s && s->trigger;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  if (Slot* s = impl_->Get(id)) {
    s->layer = CheckedLayer(layer);
    // Layers are tested by the pair filters and are not part of Bullet's groups, so no rebuild is
    // needed. The touch has the next trigger pass test the collider's pairs again.
    impl_->Touch(*s);
  }
}

int PhysicsWorld::GetLayer(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  return s ? s->layer : 0;
}

void PhysicsWorld::SetUserData(ColliderId id, uint64_t userData) {
  // Exit events come from the pairs stored in the previous pass, so they still carry the user data
  // from then.
  if (Slot* s = impl_->Get(id)) s->userData = userData;
}

uint64_t PhysicsWorld::GetUserData(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  return s ? s->userData : 0;
}

Bounds PhysicsWorld::GetBounds(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  if (!s || !s->object) return {};
  btVector3 lo, hi;
  // Computed from the shape and the object's current transform, so it also works for a disabled
  // collider. From 1 to 4 along x gives center 2.5 and extent 1.5.
  s->shape->getAabb(s->object->getWorldTransform(), lo, hi);
  Bounds b;
  b.center = FromBt((lo + hi) * 0.5f);
  b.extents = FromBt((hi - lo) * 0.5f);
  return b;
}

// ---- Facade: ignored pairs ------------------------------------------------------

void PhysicsWorld::IgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
  Impl& w = *impl_;
  Slot* sa = w.Get(a);
  Slot* sb = w.Get(b);
  if (!sa || !sb || sa == sb) return;
  uint64_t key = PairKey(Impl::IndexOf(*sa), Impl::IndexOf(*sb));
  if (ignore) {
    // Repeating a setting returns early, so each pair is counted once; otherwise the counts would
    // drift from the set that Ignored relies on.
    if (!w.ignoredPairs.insert(key).second) return;
    sa->ignoreCount++;
    sb->ignoreCount++;
  } else {
    if (w.ignoredPairs.erase(key) == 0) return;
    sa->ignoreCount--;
    sb->ignoreCount--;
  }
  // Whatever rested on the other must notice the change.
  for (Slot* s : {sa, sb}) {
    if (btRigidBody* rb = s->Rigid()) rb->activate(true);
    w.Touch(*s);
  }
}

bool PhysicsWorld::IsCollisionIgnored(ColliderId a, ColliderId b) const {
  const Slot* sa = impl_->Get(a);
  const Slot* sb = impl_->Get(b);
  return sa && sb && impl_->Ignored(*sa, *sb);
}

}  // namespace Engine
