#pragma once
// A character's stack of bricks as collisions, crossings, finish and AI see it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/contracts/ICollectible.h"

namespace Zelvan::Entity::Collectibles {
class ICollectibleHolder;
}

namespace Zelvan::Entity::Collectibles::Collectors {

class ICharacterCollectibleHandler {
 public:
  using Stack = std::vector<Engine::Handle<ICollectible>>;
  virtual ~ICharacterCollectibleHandler() = default;
  // Bottom first.
  virtual const Stack& _characterCollectibles() const = 0;
  virtual void SetHolder(ICollectibleHolder* h) = 0;
  virtual int ballCount() const = 0;
  virtual bool IsTouchedLast() const = 0;
  virtual void IsTouchedLast(bool value) = 0;
  // The whole stack turns neutral and flies off from around position.
  virtual void GetHitByAnother(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) = 0;
  // The same, every brick pushed from position itself.
  virtual void GetHitByAnotherRandomDir(float explosionForce, Engine::Vector3 explosionPosition,
                                        float explosionRadius) = 0;
  // count bricks of the character's colour created on it, collected at once.
  virtual void AddHackyCollectible(int count) = 0;
  // The whole stack flies off keeping its colour.
  virtual void JustExplodeCollectibles(float explosionForce, Engine::Vector3 explosionPosition,
                                       float explosionRadius) = 0;
};

// The player's stack, as the camera that follows it sees it.
class IPlayerCollectibleHandler {
 public:
  virtual ~IPlayerCollectibleHandler() = default;
  virtual ICharacterCollectibleHandler& Stack() = 0;
  // The stack as a component: where it is and whether it still lives.
  virtual Engine::Behaviour& Carrier() = 0;
};

}  // namespace Zelvan::Entity::Collectibles::Collectors
