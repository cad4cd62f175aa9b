#pragma once
// A step slot of a crossing as a character's stack sees it: offered the carrier's
// colour, collider, direction (up on ladders, forward elsewhere) and stack size, it
// accepts or refuses one brick.
#include "engine/core/Math.h"

namespace Engine {
class Collider;
}

namespace Zelvan::Entity::Collectibles::Placers {

class ICollectiblePlacer {
 public:
  virtual ~ICollectiblePlacer() = default;
  // True: the slot takes a brick of the carrier.
  virtual bool Activate(Engine::Color color, Engine::Collider* collider, Engine::Vector3 position,
                        int playerCollectibleCount) = 0;
  // The last step before a bridge's gate.
  virtual bool IsLastOneBeforeGate() const = 0;
  virtual void IsLastOneBeforeGate(bool value) = 0;
  virtual Engine::Color Color() const = 0;
  virtual bool IsLadder() const = 0;
  virtual void ResizeCollider() = 0;
};

}  // namespace Zelvan::Entity::Collectibles::Placers
