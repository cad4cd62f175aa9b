#pragma once
// The physics system of the scene (one world per process) and the query facade.
#include <span>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

class Collider;

struct PhysicsHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Transform* transform() const;
};

// Steps the world in the engine's physics phase and delivers its messages.
class PhysicsSystem : public RuntimeService {
 public:
  // Created once by Engine::StartServices (or by a physics-only test); Get() before
  // that is a programming error.
  static PhysicsSystem& Install();
  static PhysicsSystem& Get() {
    if (!instance_) detail::MissingService("PhysicsSystem");
    return *instance_;
  }
  static bool Installed() { return instance_ != nullptr; }
  PhysicsWorld& world() { return world_; }

  void FixedStep(float dt) override;
  void Register(Collider* c);
  void Unregister(Collider* c);
  // Copies a collider's transform into the world now (teleports and new objects).
  void SyncNow(Collider* c);
  // Brings the world up to date with moved transforms; queries call it first.
  void SyncTransforms();

 private:
  PhysicsSystem();
  static inline PhysicsSystem* instance_ = nullptr;
  void WriteBackBodies();
  void Deliver();
  PhysicsWorld world_;
  std::vector<Collider*> colliders_;
  uint64_t syncedGlobalVersion_ = 0;
  // Lists made from colliders_, in its order, rebuilt when colliders or bodies
  // change: the sync visits only colliders placed from their own transform (a
  // trigger riding a body follows the body), the write-back only dynamic bodies.
  struct SyncEntry {
    Collider* collider;
    const Transform* transform;
  };
  void RefreshLists();
  std::vector<SyncEntry> syncList_;
  std::vector<Collider*> dynamicColliders_;
  uint64_t listsVersion_ = 0;
  bool listsStale_ = true;
};

class Physics {
 public:
  static bool Raycast(Vector3 origin, Vector3 direction, PhysicsHit& hit, float maxDistance = 1e5f,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = 1e5f,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Writes up to results.size() colliders; returns how many.
  static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion rotation = Quaternion::identity(), uint32_t layerMask = kAllLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion rotation = Quaternion::identity(),
                                           uint32_t layerMask = kAllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  // Whether collisions between a and b are ignored; false when either is none.
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void SetGravity(Vector3 g);
  static void SetQueriesHitTriggers(bool hit);
};

// Registers the physics components for scene files ("Physics.BoxCollider", ...).
void RegisterPhysicsTypes();

}  // namespace Engine
