#pragma once
// The player's stack: every pick-up and every placed brick is counted for
// analytics and felt as a light haptic impulse.
#include "game/bricks/CharacterCollectibleHandler.h"

class IHapticHolder {
 public:
  virtual ~IHapticHolder() = default;
  // 0 light, 2 heavy, anything else medium.
  virtual void HapticOnInteraction(int haviness) = 0;
};

namespace Zelvan::Entity::Collectibles::Collectors {

class PlayerCharacterCollectibleHandler : public CharacterCollectibleHandler,
                                          public IHapticHolder,
                                          public IPlayerCollectibleHandler {
 public:
  void HapticOnInteraction(int haviness) override;
  ICharacterCollectibleHandler& Stack() override { return *this; }
  Engine::Behaviour& Carrier() override { return *this; }

 protected:
  void GrabCollectible(ICollectible* collectible, bool notr) override;
  void ReleaseCollectibleToPlacer(ICollectible* currentCollectible) override;
};

}  // namespace Zelvan::Entity::Collectibles::Collectors
