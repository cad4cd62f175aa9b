#pragma once
// A capsule moved only by Move: it collides and slides against solid colliders,
// climbs steps up to stepOffset, stands on slopes up to slopeLimit, and reports what
// it touched. Disabling it (SetEnabled(false)) takes it out of the world: Move then
// does nothing and triggers stop seeing it.
#include "engine/physics/components/Collider.h"

namespace Engine {

class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.0f;

  CharacterController* AsCharacterController() override { return this; }

  // Moves the object by displacement (world units) in one call.
  CollisionFlags Move(Vector3 displacement);
  bool isGrounded() const;
  CollisionFlags collisionFlags() const;
  Vector3 velocity() const;
  ControllerId controllerId() const { return controller_; }

  ShapeDef Shape() const override { return ShapeDef::Capsule(center, radius, height); }
  void Rebuild() override;
  // Teleports the capsule when the object was moved by something other than Move.
  void SyncPosition();

 protected:
  void CreateInWorld() override;
  void DestroyInWorld() override;

 private:
  CharacterControllerDef Def() const;
  ControllerId controller_;
  Vector3 lastPosition_;  // where Move left the object; anything else is a teleport
};

}  // namespace Engine
