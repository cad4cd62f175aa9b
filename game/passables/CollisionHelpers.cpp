/*
 * Wraps the physics engine for single collider pairs and for one-layer box queries, and turns a
 * ladder rung's decision into a stop point on the climber's path movement. The two utility classes
 * keep nothing between calls, and LadderBlocker finds its climber again from the collider it is
 * handed.
 */
#include "game/passables/CollisionHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Physics.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/characters/PathMovement.h"

namespace Zelvan::Utility {

bool CollisionIgnoreSetter::SetCollisionIgnore(Engine::Collider* a, Engine::Collider* b, bool shouldIgnore) {
  if (!a || !b) return false;
  // A bridge may repeat the same request every physics step; an unchanged pair ends here with
  // false and no physics call.
  if (Engine::Physics::GetIgnoreCollision(a, b) == shouldIgnore) return false;
  Engine::Physics::IgnoreCollision(a, b, shouldIgnore);
  return true;
}

void ColliderChecker::GetCollidersAround(const Engine::Transform* t, const std::string& layerName,
                                         std::vector<Engine::Collider*>& out) {
  out.clear();
  if (!t) return;
  int layer = Engine::LayerMask::NameToLayer(layerName);
  // An unknown layer name gives a negative index, which must not reach the shift below; `out`
  // stays empty.
  if (layer < 0) return;
  Engine::Collider* found[256];
  // The box is aligned to the world axes whatever t's rotation, and at most 256 colliders are
  // reported.
  int n = Engine::Physics::OverlapBoxNonAlloc(t->position(), HalfExtends, found, Engine::Quaternion::identity(),
                                              1u << layer, Engine::QueryTriggerInteraction::Collide);
  out.assign(found, found + n);
}

}  // namespace Zelvan::Utility

void LadderBlocker::Start() {
  if (!ladderCollectiblePlacer)
    if (auto* rung = GetComponentInParent<Zelvan::Entity::Collectibles::Placers::ICollectiblePlacer>())
      ladderCollectiblePlacer = dynamic_cast<Engine::Component*>(rung);
}

namespace {
PathMovementBase* ClimberOf(Engine::Collider* other) {
  if (!other) return nullptr;
  // The collider may sit on a child of the climber, so the parents are searched next.
  if (auto* p = other->GetComponent<PathMovementBase>()) return p;
  return other->GetComponentInParent<PathMovementBase>();
}
}  // namespace

void LadderBlocker::TriggerEnter(Engine::Collider* other) {
  if (PathMovementBase* p = ClimberOf(other)) p->SetMarkedStopPoint(transform()->position());
}

void LadderBlocker::TriggerExit(Engine::Collider* other) {
  if (PathMovementBase* p = ClimberOf(other)) p->SetMarkedStopPoint(Engine::Vector3::zero());
}
