#pragma once
// The bonus level's brick: anybody may take it, it keeps its authored look, and it
// vanishes when spent.
#include "game/bricks/CollectibleBase.h"

namespace Zelvan::Entity::Collectibles {

class BonusCollectible : public CollectibleBase {
 public:
  bool CheckAvailable(Engine::Color characterColor, bool includeGray) override;
  using CollectibleBase::CheckAvailable;
  void ReturnStartPosition(int index) override;
  void SetColor(Engine::Color c, const MaterialPtr& material) override;
};

}  // namespace Zelvan::Entity::Collectibles
