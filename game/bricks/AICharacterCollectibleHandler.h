#pragma once
// An AI's stack: tells the AI controller when it has filled the last step before
// a bridge's gate.
#include "engine/core/Event.h"
#include "game/bricks/CharacterCollectibleHandler.h"

namespace Zelvan::Entity::Collectibles::Collectors {

class AICharacterCollectibleHandler : public CharacterCollectibleHandler {
 public:
  static inline Engine::Event<AICharacterCollectibleHandler*> OnLastPlaced;

 protected:
  bool PlacerInteract(Engine::Collider* other) override;
};

}  // namespace Zelvan::Entity::Collectibles::Collectors
