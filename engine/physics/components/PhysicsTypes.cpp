/*
 * Ties the type and field names used in scene files to component classes and their members.
 * RegisterPhysicsTypes makes one Registry entry per component; plain values are bound by member
 * pointer, while the kinematic flag goes through a custom reader because it is private to
 * Rigidbody.
 */
#include "engine/core/RegistryFields.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Physics.h"
#include "engine/physics/components/Rigidbody.h"

namespace Engine {

void RegisterPhysicsTypes() {
  // The strings are the keys scene files use, so renaming one breaks existing scenes even when the
  // C++ member keeps its name. The isTrigger and center members come from the Collider base, yet
  // each collider type has to list them itself.
  Registry::Register<BoxCollider>("Physics.BoxCollider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("size", &BoxCollider::size);
  Registry::Register<SphereCollider>("Physics.SphereCollider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("radius", &SphereCollider::radius);
  Registry::Register<CapsuleCollider>("Physics.CapsuleCollider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height);
  Registry::Register<MeshCollider>("Physics.MeshCollider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("vertices", &MeshCollider::vertices)
      .Field("triangles", &MeshCollider::triangles);
  Registry::Register<Rigidbody>("Physics.Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Custom("isKinematic", [](Rigidbody& rb, const nlohmann::json& j, LoadContext&) {
        // Returning false reports a value of the wrong type, such as 1 or "true", and leaves the
        // flag as it was.
        if (!j.is_boolean()) return false;
        // Sets the flag alone. SetKinematic would also look up the collider and could call into
        // the physics world.
        rb.SetKinematicField(j.get<bool>());
        return true;
      });
  Registry::Register<CharacterController>("Physics.CharacterController")
      .Field("center", &Collider::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace Engine
