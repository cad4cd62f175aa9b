#include "game/bricks/PlayerCharacterCollectibleHandler.h"

#include "engine/core/Runtime.h"
#include "game/characters/CameraFollow.h"
#include "game/fx/Taptic.h"
#include "game/publisher/PlayerGAHandler.h"

namespace Zelvan::Entity::Collectibles::Collectors {

void PlayerCharacterCollectibleHandler::HapticOnInteraction(int haviness) {
  if (haviness == 0) Fx::Taptic::Light();
  else if (haviness == 2) Fx::Taptic::Heavy();
  else Fx::Taptic::Medium();
}

// The collect and bridge-building sounds join here once the sound manager exists.
void PlayerCharacterCollectibleHandler::GrabCollectible(ICollectible* collectible, bool notr) {
  CharacterCollectibleHandler::GrabCollectible(collectible, notr);
  PlayerGAHandler::IncreaseCollectCount();
  HapticOnInteraction(0);
}

void PlayerCharacterCollectibleHandler::ReleaseCollectibleToPlacer(ICollectible* currentCollectible) {
  CharacterCollectibleHandler::ReleaseCollectibleToPlacer(currentCollectible);
  // The first step built ends the camera rig's bridge-building hint.
  if (auto* rig = Engine::Runtime::FindObjectOfType<Core::CameraFollow>()) rig->haveGuideBuildBridge = true;
  PlayerGAHandler::IncreasePlaceCount();
  HapticOnInteraction(0);
}

}  // namespace Zelvan::Entity::Collectibles::Collectors
