#include "game/bricks/PlayerCharacterCollectibleHandler.h"

#include "game/fx/Taptic.h"
#include "game/publisher/PlayerGAHandler.h"

namespace Zelvan::Entity::Collectibles::Collectors {

void PlayerCharacterCollectibleHandler::HapticOnInteraction(int haviness) {
  if (haviness == 0)
    Fx::Taptic::Light();
  else if (haviness == 2)
    Fx::Taptic::Heavy();
  else
    Fx::Taptic::Medium();
}

// The collect and bridge-building sounds and the camera's bridge hint join here
// once the sound manager and the camera rig exist.
void PlayerCharacterCollectibleHandler::GrabCollectible(ICollectible* collectible, bool notr) {
  CharacterCollectibleHandler::GrabCollectible(collectible, notr);
  PlayerGAHandler::IncreaseCollectCount();
  HapticOnInteraction(0);
}

void PlayerCharacterCollectibleHandler::ReleaseCollectibleToPlacer(ICollectible* currentCollectible) {
  CharacterCollectibleHandler::ReleaseCollectibleToPlacer(currentCollectible);
  PlayerGAHandler::IncreasePlaceCount();
  HapticOnInteraction(0);
}

}  // namespace Zelvan::Entity::Collectibles::Collectors
