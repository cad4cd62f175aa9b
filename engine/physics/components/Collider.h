#pragma once
// Scene components over the physics world. Each collider component owns one
// collider of the world; a Rigidbody on the same object gives it a body, and a
// trigger collider on a child of a rigid body rides on that body. Transforms are
// copied into the world before each physics step when they changed, and dynamic
// bodies write their simulated pose back after it.
//
// Messages: OnTriggerEnter/Stay/Exit go to every behaviour of the collider's object
// (and of its rigid body's object when that is another one), awake ones included
// while disabled. `other` is null in an exit whose other collider was destroyed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

class Rigidbody;
class CharacterController;

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vector3 center;

  ColliderId colliderId() const { return id_; }
  Rigidbody* attachedRigidbody() const;
  Bounds bounds() const;
  void SetTrigger(bool trigger);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The shape in local space; subclasses describe themselves.
  virtual ShapeDef Shape() const = 0;
  // Re-reads shape, trigger flag and body after authored values changed.
  virtual void Rebuild();
  // The controller this collider is, if it is one (the sync pass asks every step).
  virtual CharacterController* AsCharacterController() { return nullptr; }

  // Packs a component id into the world's user data and back.
  static uint64_t PackId(const Object* o);
  static Collider* FromUserData(uint64_t userData);

 protected:
  friend class PhysicsSystem;
  virtual void CreateInWorld();
  virtual void DestroyInWorld();
  ColliderId id_;
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = -1;
  bool ridesOnParentBody_ = false;
  // attachedRigidbody() is asked for every trigger and collision message: the answer
  // is kept with the parent it was found under and looked up again only when that
  // body is gone, the collider moved to another parent, or the collider is rebuilt
  // (which adding a Rigidbody does).
  mutable Handle<Rigidbody> body_;
  mutable const Transform* bodyParent_ = nullptr;
  mutable bool bodyKnown_ = false;
  mutable bool bodyWasSet_ = false;
  std::vector<Vector3> meshVertices_;  // kept alive for the world's copy-at-create
};

class BoxCollider : public Collider {
 public:
  Vector3 size = Vector3::one();
  ShapeDef Shape() const override { return ShapeDef::Box(center, size); }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDef Shape() const override { return ShapeDef::Sphere(center, radius); }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  ShapeDef Shape() const override { return ShapeDef::Capsule(center, radius, height); }
};

// A static triangle mesh: vertices and three indices per triangle, local space.
class MeshCollider : public Collider {
 public:
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  ShapeDef Shape() const override;

 private:
  mutable std::vector<uint32_t> indices_;
};

}  // namespace Engine
