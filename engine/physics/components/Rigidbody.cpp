/*
 * Passes calls on a Rigidbody to the body held by the physics world. The component stores no body
 * handle: each call finds the collider on the same object and uses its id. The authored settings
 * stay in the component, and Def packs them into the description of a body.
 */
#include "engine/physics/components/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Physics.h"

namespace Engine {
namespace {
PhysicsWorld& W() { return PhysicsSystem::Get().world(); }
}  // namespace

Collider* Rigidbody::collider() const { return GetComponent<Collider>(); }

// Copies the settings as they stand at the moment of the call; a kinematic flag set earlier
// through SetKinematicField takes effect here.
BodyDef Rigidbody::Def() const {
  BodyDef d;
  d.type = isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic;
  d.mass = mass;
  d.useGravity = useGravity;
  d.drag = drag;
  d.angularDrag = angularDrag;
  d.freezeRotation = freezeRotation;
  return d;
}

// A Static type means the collider entered the world without this body. A collider with no id yet
// is left alone, since there is nothing in the world to rebuild.
void Rigidbody::Awake() {
  // Added after its collider: the collider must be rebuilt to carry the body.
  if (Collider* c = collider(); c && !c->colliderId().IsNone() && W().GetBodyType(c->colliderId()) == BodyType::Static)
    c->Rebuild();
}

// Declares the locals c and id, so it can be used once per scope. The id is default-constructed
// when the object has no collider.
#define ZELVAN_BODY_ID      \
  Collider* c = collider(); \
  ColliderId id = c ? c->colliderId() : ColliderId {}

void Rigidbody::SetKinematic(bool kinematic) {
  // The flag is stored before the lookup, so it is kept for Def even when there is no body to
  // change.
  isKinematic_ = kinematic;
  ZELVAN_BODY_ID;
  if (!id.IsNone()) W().SetKinematic(id, kinematic);
}
Vector3 Rigidbody::velocity() const {
  ZELVAN_BODY_ID;
  return W().GetVelocity(id);
}
void Rigidbody::SetVelocity(Vector3 v) {
  ZELVAN_BODY_ID;
  W().SetVelocity(id, v);
}
Vector3 Rigidbody::angularVelocity() const {
  ZELVAN_BODY_ID;
  return W().GetAngularVelocity(id);
}
void Rigidbody::SetAngularVelocity(Vector3 v) {
  ZELVAN_BODY_ID;
  W().SetAngularVelocity(id, v);
}
void Rigidbody::AddForce(Vector3 f, ForceMode m) {
  ZELVAN_BODY_ID;
  W().AddForce(id, f, m);
}
void Rigidbody::AddTorque(Vector3 t, ForceMode m) {
  ZELVAN_BODY_ID;
  W().AddTorque(id, t, m);
}
void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode m) {
  ZELVAN_BODY_ID;
  W().AddExplosionForce(id, force, position, radius, upwardsModifier, m);
}
bool Rigidbody::IsSleeping() const {
  ZELVAN_BODY_ID;
  return W().IsSleeping(id);
}
void Rigidbody::WakeUp() {
  ZELVAN_BODY_ID;
  W().WakeUp(id);
}
void Rigidbody::Sleep() {
  ZELVAN_BODY_ID;
  W().Sleep(id);
}
void Rigidbody::SetUseGravity(bool g) {
  useGravity = g;
  ZELVAN_BODY_ID;
  W().SetUseGravity(id, g);
}
void Rigidbody::SetMass(float m) {
  mass = m;
  ZELVAN_BODY_ID;
  W().SetMass(id, m);
}
#undef ZELVAN_BODY_ID

}  // namespace Engine
