// Bullet backend: rigid body settings, velocities, forces and sleeping.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/bullet/BulletWorld.h"

namespace Engine {

using namespace PhysicsBullet;

namespace {

// Drag as a per-step divisor (v / (1 + drag * dt)) turned into Bullet's
// per-second damping (v * (1 - d)^dt), exact at the step length given.
float DampingFor(float drag, float dt) {
  // Written as a negated test so that NaN, like zero or a negative drag, ends up as no damping.
  // Past this point dt is a divisor and must be positive.
  if (!(drag > 0.0f)) return 0.0f;
  // With drag 1 and dt 0.02 one step keeps 1 / 1.02 = 0.9804 of the speed; raised to 1 / 0.02 = 50
  // that is about 0.372 per second, so d is about 0.628.
  return Mathf::Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
}

// Null for a stale id and for static or kinematic colliders, which is how the force and sleep
// calls below turn into no-ops for them.
btRigidBody* DynamicBody(PhysicsWorld::Impl& w, ColliderId id) {
  Slot* s = w.Get(id);
  return s && s->IsDynamic() ? s->Rigid() : nullptr;
}

}  // namespace

// Pushes the stored settings into the Bullet body; the setters write s.body first and then call
// this. Other body types must stop here, because a non-zero mass would clear Bullet's static flag.
void PhysicsWorld::Impl::ApplyBodySettings(Slot& s) {
  btRigidBody* rb = s.Rigid();
  if (!rb || !s.IsDynamic()) return;
  btVector3 inertia(0, 0, 0);
  // Inertia depends on both shape and mass, so it is derived anew each time, and the world-space
  // tensor is then refreshed for the current orientation.
  s.shape->calculateLocalInertia(s.body.mass, inertia);
  rb->setMassProps(s.body.mass, inertia);
  rb->updateInertiaTensor();
  rb->setGravity(s.body.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
  rb->setDamping(DampingFor(s.body.drag, dampingStep), DampingFor(s.body.angularDrag, dampingStep));
  // A zero factor only blocks new spin from torques and contacts; spin the body already has must
  // be cleared separately.
  rb->setAngularFactor(s.body.freezeRotation ? 0.0f : 1.0f);
  if (s.body.freezeRotation) rb->setAngularVelocity(btVector3(0, 0, 0));
}

// The damping values hold for one step length only. dampingStep has to be stored before the loop,
// since ApplyBodySettings reads it.
void PhysicsWorld::Impl::UpdateDamping(float dt) {
  if (dt == dampingStep) return;
  dampingStep = dt;
  ForEachLive([this](Slot& s) {
    if (s.IsDynamic()) ApplyBodySettings(s);
  });
}

void PhysicsWorld::SetBodyType(ColliderId id, BodyType type) {
  Impl& w = *impl_;
  Slot* s = w.Get(id);
  if (!s || s->body.type == type) return;
  if (s->isController || s->owner != kNoSlot) {
    Log::Error(Cat("Physics: collider ", id.index, " is a controller or rides a body and cannot have its own body"));
    return;
  }
  // The pose reached by simulation is saved before the type changes, so the rebuild does not start
  // from an older one.
  w.KeepSimulatedPose(*s);
  s->body.type = type;
  w.BuildObject(*s);
  // Riders hold poses local to this body, so they are placed again once it is rebuilt.
  for (uint32_t r : s->riders) w.PlaceObject(w.At(r));
}

BodyType PhysicsWorld::GetBodyType(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  return s ? s->body.type : BodyType::Static;
}

void PhysicsWorld::SetKinematic(ColliderId id, bool kinematic) {
  const Slot* s = impl_->Get(id);
  // A collider without a body is left alone rather than given one.
  if (s && s->HasBody()) SetBodyType(id, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
}

bool PhysicsWorld::IsKinematic(ColliderId id) const { return GetBodyType(id) == BodyType::Kinematic; }

void PhysicsWorld::SetMass(ColliderId id, float mass) {
  Slot* s = impl_->Get(id);
  if (!s) return;
  // Also catches NaN. Zero must not get through: Bullet reads zero mass as a static body.
  if (!(mass > 0.0f)) {
    Log::Warning(Cat("Physics: mass ", mass, " of collider ", id.index, " is not positive; using 0.0001"));
    mass = 1e-4f;
  }
  s->body.mass = mass;
  impl_->ApplyBodySettings(*s);
}

float PhysicsWorld::GetMass(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  return s ? s->body.mass : 0.0f;
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool useGravity) {
  Slot* s = impl_->Get(id);
  if (!s) return;
  s->body.useGravity = useGravity;
  impl_->ApplyBodySettings(*s);
  // A sleeping body would not react to the changed gravity until something else woke it.
  if (btRigidBody* rb = s->Rigid()) rb->activate(true);
}

bool PhysicsWorld::GetUseGravity(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  return s && s->body.useGravity;
}

void PhysicsWorld::SetDrag(ColliderId id, float drag) {
  Slot* s = impl_->Get(id);
  if (!s) return;
  s->body.drag = std::max(drag, 0.0f);
  impl_->ApplyBodySettings(*s);
}

void PhysicsWorld::SetAngularDrag(ColliderId id, float angularDrag) {
  Slot* s = impl_->Get(id);
  if (!s) return;
  s->body.angularDrag = std::max(angularDrag, 0.0f);
  impl_->ApplyBodySettings(*s);
}

void PhysicsWorld::SetFreezeRotation(ColliderId id, bool freeze) {
  Slot* s = impl_->Get(id);
  if (!s) return;
  s->body.freezeRotation = freeze;
  impl_->ApplyBodySettings(*s);
}

void PhysicsWorld::SetVelocity(ColliderId id, Vector3 velocity) {
  // The slot keeps the value for any body type, but only a dynamic body receives it now;
  // GetVelocity reads Bullet, not this copy.
  if (Slot* s = impl_->Get(id)) s->body.velocity = velocity;
  if (btRigidBody* rb = DynamicBody(*impl_, id)) {
    rb->setLinearVelocity(ToBt(velocity));
    rb->activate(true);
  }
}

Vector3 PhysicsWorld::GetVelocity(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  const btRigidBody* rb = s ? s->Rigid() : nullptr;
  return rb ? FromBt(rb->getLinearVelocity()) : Vector3{};
}

void PhysicsWorld::SetAngularVelocity(ColliderId id, Vector3 radiansPerSecond) {
  if (Slot* s = impl_->Get(id)) s->body.angularVelocity = radiansPerSecond;
  if (btRigidBody* rb = DynamicBody(*impl_, id)) {
    // The factor is zero while rotation is frozen, so this cannot bring spin back.
    rb->setAngularVelocity(ToBt(radiansPerSecond) * rb->getAngularFactor());
    rb->activate(true);
  }
}

Vector3 PhysicsWorld::GetAngularVelocity(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  const btRigidBody* rb = s ? s->Rigid() : nullptr;
  return rb ? FromBt(rb->getAngularVelocity()) : Vector3{};
}

void PhysicsWorld::AddForce(ColliderId id, Vector3 force, ForceMode mode) {
  btRigidBody* rb = DynamicBody(*impl_, id);
  if (!rb) return;
  btVector3 f = ToBt(force);
  // Force and Acceleration gather in Bullet until the next step; Impulse and VelocityChange alter
  // the velocity at once.
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    // Dividing by inverse mass multiplies by mass: 3 on a body of mass 2 becomes a force of 6,
    // which accelerates it by 3.
    case ForceMode::Acceleration: rb->applyCentralForce(f / rb->getInvMass()); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f); break;
  }
  rb->activate(true);
}

void PhysicsWorld::AddTorque(ColliderId id, Vector3 torque, ForceMode mode) {
  btRigidBody* rb = DynamicBody(*impl_, id);
  if (!rb) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    // An angular acceleration held over one step is that step's share of a
    // velocity change; it needs no inertia tensor (which is singular when frozen).
    case ForceMode::Acceleration:
      // For example, 10 rad/s² at a 0.02 s step adds 0.2 rad/s immediately.
      rb->setAngularVelocity(rb->getAngularVelocity() + t * impl_->dampingStep * rb->getAngularFactor());
      break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
  rb->activate(true);
}

void PhysicsWorld::AddExplosionForce(ColliderId id, float force, Vector3 position, float radius, float upwardsModifier,
                                     ForceMode mode) {
  btRigidBody* rb = DynamicBody(*impl_, id);
  if (!rb) return;
  Vector3 com = FromBt(rb->getCenterOfMassPosition());
  float distance = Vector3::Distance(com, position);
  if (radius > 0.0f && distance > radius) return;
  // Force 100 at distance 4 of radius 10 gives 60, and exactly at the radius 0. The distance is to
  // the real position; upwardsModifier changes only the direction.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // A body 3 to the side at equal height, with a modifier of 4, is pushed along (0.6, 0.8) instead
  // of flat.
  Vector3 dir = (com - (position - Vector3::up() * upwardsModifier)).normalized();
  if (dir.sqrMagnitude() == 0.0f) dir = Vector3::up();
  // AddForce applies the mode and wakes the body.
  AddForce(id, dir * (force * falloff), mode);
}

bool PhysicsWorld::IsSleeping(ColliderId id) const {
  const Slot* s = impl_->Get(id);
  const btRigidBody* rb = s && s->IsDynamic() ? s->Rigid() : nullptr;
  // False for a stale id or a body that is not dynamic, so false does not prove that the body is
  // moving.
  return rb && !rb->isActive();
}

void PhysicsWorld::WakeUp(ColliderId id) {
  if (btRigidBody* rb = DynamicBody(*impl_, id)) rb->activate(true);
}

void PhysicsWorld::Sleep(ColliderId id) {
  btRigidBody* rb = DynamicBody(*impl_, id);
  if (!rb) return;
  // Without clearing both velocities the body would carry on with its old motion when woken.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

}  // namespace Engine
