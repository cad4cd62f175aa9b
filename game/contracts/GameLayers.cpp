/*
 * Gives layers 8 to 12 their names in the engine's layer table, so they can be referred to by
 * name.
 */
#include "game/contracts/GameLayers.h"

#include "engine/core/Layers.h"

namespace Zelvan {

void GameLayers::Register() {
  Engine::LayerMask::SetLayerName(Ground, "Ground");
  Engine::LayerMask::SetLayerName(Player, "Player");
  Engine::LayerMask::SetLayerName(Collectible, "Collectible");
  Engine::LayerMask::SetLayerName(Obstacle, "Obstacle");
  Engine::LayerMask::SetLayerName(Passable, "Passable");
}

}  // namespace Zelvan
