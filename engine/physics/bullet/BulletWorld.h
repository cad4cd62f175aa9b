#pragma once
// Bullet backend state behind PhysicsWorld. Only files in this folder see it.
//
// Mapping: every collider is one btCollisionObject (a btRigidBody when it has a
// body) whose user pointer is the Impl and user index its slot (its id's index
// minus one). Rider lists, ignored pairs and trigger pair keys name slots too. Broadphase groups
// keep static-static pairs out entirely; everything finer (layers, ignored pairs,
// triggers, controllers) is decided by our own filters so changes apply at once:
// - the near callback lets only solid pairs with a dynamic side reach Bullet's
//   narrow phase and solver;
// - triggers never enter the solver: after each step the broadphase pairs that
//   involve a trigger get an exact contact test;
// - statics, controllers and attached triggers stay deactivated in Bullet's eyes,
//   and we refresh their bounding boxes ourselves when they move.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <memory_resource>
#include <unordered_set>
#include <vector>

#include "engine/core/SlotTable.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace PhysicsBullet {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
// Broadphase groups: statics never pair with statics.
inline constexpr int kGroupStatic = 1;
inline constexpr int kGroupMoving = 2;
// Smallest extent a shape may have after clamping, in world units.
inline constexpr float kMinExtent = 0.001f;

struct ControllerState {
  float slopeLimit = 45.0f;
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  CollisionFlags flags = CollisionFlags::None;
  Vector3 velocity;
  Vector3 groundPoint;  // where the last grounded move touched the ground
  // An idle controller's penetration check: none at clearCenter while nothing
  // near it changed after world change clearSince.
  bool clearValid = false;
  btVector3 clearCenter{0, 0, 0};
  uint64_t clearSince = 0;
};

struct Slot {
  uint32_t slot = 0;  // where it sits in the table: its Bullet user index
  bool enabled = true;
  bool inWorld = false;
  bool trigger = false;
  bool isController = false;
  bool warnedClamp = false;
  bool boxFromUpdate = false;  // its broadphase box is what updateSingleAabb gives for its pose
  ShapeType shapeType = ShapeType::Box;
  Vector3 center;
  Vector3 size = Vector3::one();
  float radius = 0.5f;
  float height = 2.0f;
  std::vector<Vector3> meshVertices;
  std::vector<uint32_t> meshIndices;
  std::vector<Vector3> scaledVertices;  // what Bullet reads: vertices times |scale|
  Pose pose;                            // world pose, or local to the owner when attached
  int layer = 0;
  uint64_t userData = 0;
  BodyDef body;                  // type Static means no rigid body
  uint32_t owner = kNoSlot;      // attached trigger: the slot whose body it rides
  std::vector<uint32_t> riders;  // triggers riding this slot's body
  uint32_t ignoreCount = 0;      // entries in the ignored-pair set naming this slot
  uint64_t touchedPass = 0;      // trigger pass that must re-test this slot's pairs
  uint64_t changedAt = 0;        // world change that last moved, reshaped or refiltered it
  uint64_t placedFor = 0;        // attached trigger: its owner's changedAt when it was last placed
  ControllerState controller;

  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btCollisionObject> object;  // declared last: destroyed before its shape

  bool HasBody() const { return body.type != BodyType::Static; }
  bool IsDynamic() const { return body.type == BodyType::Dynamic; }
  // Whether trigger messages with static colliders can happen (a body, a
  // controller, or riding a body).
  bool IsMoving() const { return HasBody() || isController || owner != kNoSlot; }
  btRigidBody* Rigid() const { return HasBody() ? static_cast<btRigidBody*>(object.get()) : nullptr; }
};

struct TriggerPair {
  uint64_t key = 0;  // lower slot index in the high half
  ColliderId trigger, other;
  uint64_t triggerUserData = 0, otherUserData = 0;
  bool operator<(const TriggerPair& o) const { return key < o.key; }
};

struct PendingContact {
  uint32_t a = 0, b = 0;
  const btPersistentManifold* manifold = nullptr;
  Vector3 relativeVelocity;  // a minus b, before the solver resolved the contact
};

inline uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

// Bullet's world with one more way to step: most of a race has no dynamic body
// in the world at all (bricks rest kinematic until knocked loose), and then a
// step's pair dispatch, islands, solver and integration have nothing to work on
// but still walk every object and pair.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // What stepSimulation(dt, 0, dt) changes when no body is dynamic: kinematic
  // bodies remember this step's pose for their velocities, boxes of active
  // objects are refreshed, the broadphase finds its pairs, forces are cleared.
  void StepWithoutDynamicBodies(btScalar dt) {
    saveKinematicState(dt);
    updateAabbs();
    computeOverlappingPairs();
    clearForces();
  }
};

}  // namespace PhysicsBullet

struct PhysicsWorld::Impl {
  using Slot = PhysicsBullet::Slot;

  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PhysicsBullet::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  PhysicsLayers layers;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  float dampingStep = 0.02f;  // the dt the Bullet damping factors were derived for
  // Trigger passes done so far. A pair whose sides were not touched (moved,
  // reshaped, re-layered, enabled) since the last pass keeps its last result, so
  // sleeping bricks in static zones cost no contact test.
  uint64_t triggerPass = 1;
  bool retestAllTriggers = false;
  // Counts changes to colliders (Touch) and dynamic bodies' steps; filters that
  // may have changed everywhere (the layer matrix) are recorded as a global change.
  uint64_t changeSerial = 0;
  uint64_t globalChangeAt = 0;
  uint64_t structureVersion = 0;  // see PhysicsWorld::StructureVersion

  // A destroyed collider's slot is retired until the step ends: the trigger pass
  // matches this step's pairs against the last by slot, so a slot reused within
  // the step would inherit the old collider's pairs.
  InlineSlotTable<Slot, ColliderId> slots;
  std::vector<uint32_t> attached;  // slots riding a body
  // Pairs come and go as characters pass steps: their nodes are pooled, so a pair
  // ignored again reuses a freed one instead of the heap.
  std::pmr::unsynchronized_pool_resource ignoredPairsPool;
  std::pmr::unordered_set<uint64_t> ignoredPairs{&ignoredPairsPool};

  std::vector<PhysicsBullet::TriggerPair> triggerPairs, scratchPairs;
  std::vector<TriggerEvent> triggerEnters, triggerStays, triggerExits;
  std::vector<PhysicsBullet::PendingContact> pendingContacts;
  std::vector<CollisionEvent> collisionEnters;
  mutable std::vector<RaycastHit> rayScratch;

  // ---- Slots
  Slot* Get(ColliderId id);
  const Slot* Get(ColliderId id) const;
  Slot* GetController(ControllerId id);
  const Slot* GetController(ControllerId id) const;
  uint32_t Allocate();  // a fresh slot, returned as its slot number
  ColliderId IdOf(uint32_t slot) const { return slots.IdAt(slot); }
  // A slot named by another slot (owner, rider, ignored pair): it must be live.
  Slot& At(uint32_t slot) { return slots.Expect(slots.IdAt(slot)); }
  const Slot& At(uint32_t slot) const { return const_cast<Impl*>(this)->At(slot); }
  template <class F>
  void ForEachLive(F&& f) {
    for (size_t i = 0; i < slots.Capacity(); ++i)
      if (Slot* s = slots.At(i)) f(*s);
  }
  // Slot of a Bullet object of this world, or null (query objects, other worlds).
  // Hot: called for every broadphase pair in every step.
  const Slot* SlotOf(const btCollisionObject* o) const {
    if (o->getUserPointer() != this) return nullptr;
    int i = o->getUserIndex();
    return i >= 0 && static_cast<size_t>(i) < slots.Capacity() ? slots.At(static_cast<size_t>(i)) : nullptr;
  }
  Slot* SlotOf(const btCollisionObject* o) { return const_cast<Slot*>(static_cast<const Impl*>(this)->SlotOf(o)); }
  static uint32_t IndexOf(const Slot& s) { return s.slot; }

  // ---- Shapes, objects, world membership
  void BuildShape(Slot& s);
  void BuildObject(Slot& s);
  void ApplyBodySettings(Slot& s);
  void AddToWorld(Slot& s);
  void RemoveFromWorld(Slot& s, bool wake = true);
  void WakeTouching(const btCollisionObject* o);
  btTransform WorldTransform(const Slot& s) const;
  Pose OwnerPose(const Slot& owner) const;
  void PlaceObject(Slot& s);  // pushes the slot's pose into Bullet
  // A body's simulated pose back into its slot, before the object is rebuilt.
  void KeepSimulatedPose(Slot& s) {
    if (s.HasBody() && s.object) s.pose = OwnerPose(s);
  }
  void Touch(Slot& s) {
    s.touchedPass = triggerPass;
    s.changedAt = ++changeSerial;
  }
  // Whether anything whose broadphase box meets [min, max], other than `self`,
  // changed after world change `since`.
  bool ChangedNear(const Slot& self, const btVector3& min, const btVector3& max, uint64_t since) const;
  bool Moved(const Slot& s) const;
  void SyncAttached(bool all);
  void Detach(uint32_t index);
  float ClampExtent(Slot& s, float v, float scale);

  // ---- Filters
  bool Ignored(const Slot& a, const Slot& b) const;
  bool SolidPairAccepted(const Slot& a, const Slot& b) const;
  bool TriggerPairAccepted(const Slot& a, const Slot& b) const;
  bool QueryAccepts(const btCollisionObject* o, uint32_t mask, bool hitTriggers) const;
  bool ResolveTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : q == QueryTriggerInteraction::Collide;
  }

  // ---- Step phases
  void CollectCollisionEvents();
  void CollectTriggerEvents();
  void UpdateDamping(float dt);
};

}  // namespace Engine
