#pragma once
// What a character's stack needs of the level's brick spawner: one more brick.
#include "engine/core/Math.h"
#include "game/bricks/ColorPalette.h"

namespace Zelvan::Entity::Collectibles {

class ICollectibleSpawner {
 public:
  virtual ~ICollectibleSpawner() = default;
  // Creates one brick of palette entry m at pos (raised by one brick's height)
  // for stage index; with holdStartPosition it returns to pos when spent.
  virtual void SpawnCollectible(Engine::Vector3 pos, const AtlasPtr& m, int index, bool holdStartPosition) = 0;
};

}  // namespace Zelvan::Entity::Collectibles
