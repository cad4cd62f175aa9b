#pragma once
// A rigid body for the collider on the same object. Kinematic bodies follow their
// transform and push dynamic ones; dynamic bodies are simulated and move their
// transform.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

class Collider;

class Rigidbody : public Behaviour {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool freezeRotation = false;

  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  // Authored value before the body exists.
  void SetKinematicField(bool kinematic) { isKinematic_ = kinematic; }

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 v);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  void SetUseGravity(bool g);
  void SetMass(float m);

  BodyDef Def() const;
  Collider* collider() const;

  void Awake() override;

 private:
  bool isKinematic_ = false;
};

}  // namespace Engine
