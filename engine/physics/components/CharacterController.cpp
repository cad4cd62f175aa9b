/*
 * Keeps a scene object and its capsule in the physics world at the same position. Move first hands
 * over any position set from outside, then lets the world resolve the displacement and copies the
 * resulting position back to the transform. The shared state is lastPosition_, the position on
 * which both sides last agreed; a transform that differs from it counts as a teleport.
 */
#include "engine/physics/components/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/components/Physics.h"

namespace Engine {
namespace {
PhysicsWorld& W() { return PhysicsSystem::Get().world(); }
}  // namespace

CharacterControllerDef CharacterController::Def() const {
  CharacterControllerDef d;
  d.position = transform()->position();
  d.center = center;
  d.radius = radius;
  d.height = height;
  d.slopeLimit = slopeLimit;
  d.stepOffset = stepOffset;
  d.skinWidth = skinWidth;
  d.layer = gameObject()->layer();
  d.userData = PackId(this);
  d.enabled = false;  // OnEnable switches it on
  return d;
}

void CharacterController::CreateInWorld() {
  controller_ = W().CreateController(Def());
  // The inherited enable, disable and bounds code works through id_, so it must name the
  // controller's own collider.
  id_ = W().GetControllerCollider(controller_);
  syncedVersion_ = transform()->version();
  syncedLayer_ = gameObject()->layer();
  lastPosition_ = transform()->position();
}

void CharacterController::DestroyInWorld() {
  if (!controller_.IsNone()) W().DestroyController(controller_);
  controller_ = {};
  id_ = {};
}

void CharacterController::Rebuild() {
  if (controller_.IsNone()) return;
  // Changes the controller in place, so controller_ and id_ stay the same, unlike the base class's
  // destroy and create.
  W().SetControllerDef(controller_, Def());
}

CollisionFlags CharacterController::Move(Vector3 displacement) {
  if (controller_.IsNone() || !isActiveAndEnabled()) return CollisionFlags::None;
  Transform* t = transform();
  // Turning the character is not a teleport: only a changed position is.
  SyncPosition();
  // Compares squares to avoid a root. With the default minMoveDistance of 0 nothing is below the
  // limit, so even a zero displacement reaches the world.
  if (displacement.sqrMagnitude() < minMoveDistance * minMoveDistance) return W().GetCollisionFlags(controller_);
  CollisionFlags flags = W().Move(controller_, displacement, Time::deltaTime());
  lastPosition_ = W().GetPosition(controller_);
  t->SetPosition(lastPosition_);
  // Records the version after the write, or the next sync pass would take Move's own result for an
  // outside change.
  syncedVersion_ = t->version();
  return flags;
}

void CharacterController::SyncPosition() {
  if (controller_.IsNone()) return;
  Vector3 p = transform()->position();
  // The limit is a squared distance: 1e-10 means 0.00001 units, so rounding noise does not become
  // a teleport.
  if ((p - lastPosition_).sqrMagnitude() <= 1e-10f) return;
  W().SetPosition(controller_, p);
  lastPosition_ = p;
}

bool CharacterController::isGrounded() const { return !controller_.IsNone() && W().IsGrounded(controller_); }
CollisionFlags CharacterController::collisionFlags() const { return W().GetCollisionFlags(controller_); }
Vector3 CharacterController::velocity() const { return W().GetVelocity(controller_); }

}  // namespace Engine
