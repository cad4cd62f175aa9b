#pragma once
// The physics service: colliders, rigid bodies, triggers, character controllers
// and queries, reached by generational ids. Scene components are thin adapters
// over it; nothing here knows about game objects.
//
// Contract of one step (Step(dt), called by the engine at a fixed 0.02 s):
// - exactly one simulation step of dt, no sub-stepping;
// - afterwards the event lists below describe that step. They are rebuilt only by
//   Step, so a handler walking them may freely create, destroy, disable or move
//   colliders (ids in later events may then be stale, which every call tolerates);
//   it must not call Step while walking them;
// - triggers: enter on the first step two colliders overlap, stay on every step
//   they overlap (the first one included), exit on the first step they no longer
//   do, or after either was disabled, destroyed or the pair ignored. Exits carry
//   the userData the pair had while it overlapped. A pair qualifies when one side is
//   a trigger and one side has a rigid body (any kind) or is a character controller;
//   overlap is exact (narrow phase), not bounding boxes;
// - collisions: one enter event when a dynamic body first touches a solid collider.
//
// Controllers move only through Move (called by the caller each frame, between
// steps); they push nothing and are not pushed, but block other controllers
// (layers permitting) and are seen by triggers.
//
// Destroyed slots are recycled only after the next Step, so ids in the event
// lists stay unambiguous.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- World settings ------------------------------------------------------
  void SetGravity(Vector3 gravity);  // default (0, -9.81, 0)
  Vector3 GetGravity() const;
  // What QueryTriggerInteraction::UseGlobal means; default true.
  void SetQueriesHitTriggers(bool hit);
  bool QueriesHitTriggers() const;

  // ---- Layers --------------------------------------------------------------
  PhysicsLayers& Layers();
  const PhysicsLayers& Layers() const;
  void SetLayerName(int layer, std::string_view name) { Layers().SetLayerName(layer, name); }
  int NameToLayer(std::string_view name) const { return Layers().NameToLayer(name); }
  const std::string& LayerToName(int layer) const { return Layers().LayerToName(layer); }
  void SetLayerCollision(int a, int b, bool collide) { Layers().SetLayerCollision(a, b, collide); }
  bool GetLayerCollision(int a, int b) const { return Layers().GetLayerCollision(a, b); }

  // ---- Colliders -----------------------------------------------------------
  ColliderId CreateCollider(const ColliderDef& def);
  // Also ends a controller created on this collider. Stale ids are ignored.
  void DestroyCollider(ColliderId id);
  bool IsValid(ColliderId id) const;
  size_t ColliderCount() const;
  // Changes whenever a collider is built, rebuilt (shape, body type) or destroyed:
  // lets a caller keep a list of the dynamic bodies instead of asking every collider.
  uint64_t StructureVersion() const;

  // A disabled collider is out of the world: no contacts, queries or triggers.
  void SetEnabled(ColliderId id, bool enabled);
  bool IsEnabled(ColliderId id) const;
  // Teleports (also a dynamic body). For an attached trigger the pose is local.
  void SetPose(ColliderId id, const Pose& pose);
  // A dynamic body's pose as simulated by the last step.
  Pose GetPose(ColliderId id) const;
  void SetShape(ColliderId id, const ShapeDef& shape);
  void SetTrigger(ColliderId id, bool isTrigger);
  bool IsTrigger(ColliderId id) const;
  void SetLayer(ColliderId id, int layer);
  int GetLayer(ColliderId id) const;
  void SetUserData(ColliderId id, uint64_t userData);
  uint64_t GetUserData(ColliderId id) const;
  // World-space bounding box; empty bounds for a stale id.
  Bounds GetBounds(ColliderId id) const;

  // ---- Rigid bodies (calls on colliders without a fitting body are ignored) --
  void SetBodyType(ColliderId id, BodyType type);
  BodyType GetBodyType(ColliderId id) const;
  void SetKinematic(ColliderId id, bool kinematic);  // Dynamic <-> Kinematic
  bool IsKinematic(ColliderId id) const;
  void SetMass(ColliderId id, float mass);
  float GetMass(ColliderId id) const;
  void SetUseGravity(ColliderId id, bool useGravity);
  bool GetUseGravity(ColliderId id) const;
  void SetDrag(ColliderId id, float drag);
  void SetAngularDrag(ColliderId id, float angularDrag);
  void SetFreezeRotation(ColliderId id, bool freeze);
  void SetVelocity(ColliderId id, Vector3 velocity);
  Vector3 GetVelocity(ColliderId id) const;
  void SetAngularVelocity(ColliderId id, Vector3 radiansPerSecond);
  Vector3 GetAngularVelocity(ColliderId id) const;
  void AddForce(ColliderId id, Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(ColliderId id, Vector3 torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `position` along the line to the body's centre of mass with
  // force * (1 - distance / radius) (full force when radius is 0, none beyond it).
  // upwardsModifier lowers the explosion point by that much, lifting the push.
  void AddExplosionForce(ColliderId id, float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  bool IsSleeping(ColliderId id) const;
  void WakeUp(ColliderId id);
  void Sleep(ColliderId id);

  // ---- Per-pair ignore -----------------------------------------------------
  // Removes contact response, controller blocking and trigger messages between
  // the two; undoing restores them. Forgotten when either is destroyed.
  void IgnoreCollision(ColliderId a, ColliderId b, bool ignore = true);
  bool IsCollisionIgnored(ColliderId a, ColliderId b) const;

  // ---- Character controllers -----------------------------------------------
  ControllerId CreateController(const CharacterControllerDef& def);
  void DestroyController(ControllerId id);
  bool IsValid(ControllerId id) const;
  ColliderId GetControllerCollider(ControllerId id) const;
  // Moves by `displacement` in one call, sliding along what blocks it, climbing
  // steps up to stepOffset, standing on slopes up to slopeLimit. A disabled
  // controller does not move and returns None. deltaTime only feeds GetVelocity.
  CollisionFlags Move(ControllerId id, Vector3 displacement, float deltaTime = 0.0f);
  // Below was reported by the last Move.
  bool IsGrounded(ControllerId id) const;
  CollisionFlags GetCollisionFlags(ControllerId id) const;
  // Distance actually moved by the last Move over its deltaTime (zero without one).
  Vector3 GetVelocity(ControllerId id) const;
  void SetPosition(ControllerId id, Vector3 position);  // teleport
  Vector3 GetPosition(ControllerId id) const;
  void SetEnabled(ControllerId id, bool enabled);
  bool IsEnabled(ControllerId id) const;
  CharacterControllerDef GetControllerDef(ControllerId id) const;
  // Shape and movement settings; position, layer, userData and enabled are kept.
  void SetControllerDef(ControllerId id, const CharacterControllerDef& def);

  // ---- Simulation ----------------------------------------------------------
  void Step(float dt);
  std::span<const TriggerEvent> TriggerEnters() const;
  std::span<const TriggerEvent> TriggerStays() const;
  std::span<const TriggerEvent> TriggerExits() const;
  std::span<const CollisionEvent> CollisionEnters() const;

  // ---- Queries (no allocation) ---------------------------------------------
  // Closest hit along the ray; direction need not be normalised.
  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = 1e5f,
                                    uint32_t layerMask = kDefaultRaycastLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  // Every collider along the ray, nearest first; returns how many were written.
  int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::span<RaycastHit> results,
                 uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                       uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  // Colliders touching or inside the volume; returns how many were written.
  int OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, std::span<ColliderId> results,
                 uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  int OverlapSphere(Vector3 center, float radius, std::span<ColliderId> results, uint32_t layerMask = kAllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // ---- Static geometry (baking, e.g. a navigation mesh) -----------------------
  // Visits every enabled, solid collider without a rigid body (controllers excluded)
  // on the given layers with its local shape and world pose, in creation-slot order.
  // A mesh shape's spans are valid only during the call.
  void VisitStaticColliders(uint32_t layerMask,
                            const std::function<void(ColliderId, const ShapeDef&, const Pose&)>& visit) const;

  struct Impl;  // backend state, defined by the backend

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
