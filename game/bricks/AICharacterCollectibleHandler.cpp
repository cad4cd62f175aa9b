/*
 * After the base class accepts a placement, raises a static event shared by all AI stacks, passing
 * this one so listeners can tell whose step it was.
 */
#include "game/bricks/AICharacterCollectibleHandler.h"

#include "engine/core/GameObject.h"
#include "game/contracts/ICollectiblePlacer.h"

namespace Zelvan::Entity::Collectibles::Collectors {

bool AICharacterCollectibleHandler::PlacerInteract(Engine::Collider* other) {
  if (!CharacterCollectibleHandler::PlacerInteract(other)) return false;
  auto* placer = other->GetComponent<Placers::ICollectiblePlacer>();
  if (placer && placer->IsLastOneBeforeGate()) OnLastPlaced.Raise(this);
  return true;
}

}  // namespace Zelvan::Entity::Collectibles::Collectors
