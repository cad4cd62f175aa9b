#pragma once
// The brick a collider belongs to: on its own object, or on the body it rides (the
// pick-up trigger is a child collider of the brick's body). Shared by everything that
// meets bricks through physics: stacks on contact, the AI's probes.
#include "engine/core/GameObject.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Rigidbody.h"
#include "game/contracts/ICollectible.h"

namespace Zelvan::Entity::Collectibles {

inline ICollectible* CollectibleOf(Engine::Collider* collider) {
  if (!collider) return nullptr;
  if (auto* c = collider->GetComponent<ICollectible>()) return c;
  Engine::Rigidbody* rb = collider->attachedRigidbody();
  return rb ? rb->GetComponent<ICollectible>() : nullptr;
}

}  // namespace Zelvan::Entity::Collectibles
