#pragma once
// The normal brick: taken by its owner's colour, or by anybody once neutral; spent,
// it goes back to its spot, and whoever already stands there picks it up again.
#include "game/bricks/CollectibleBase.h"

namespace Zelvan::Entity::Collectibles {

class MainCollectible : public CollectibleBase {
 public:
  Engine::Handle<MainCollectibleForceHandler> _forceHandler;

  void Awake() override;
  void SetStartColor(Engine::Color c, const MaterialPtr& material) override;
  bool CheckAvailable(Engine::Color characterColor, bool includeGray) override;
  using CollectibleBase::CheckAvailable;
  void ReturnStartPosition(int index) override;
};

}  // namespace Zelvan::Entity::Collectibles
