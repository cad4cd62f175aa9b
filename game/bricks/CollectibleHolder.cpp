#include "game/bricks/CollectibleHolder.h"

#include "game/bricks/CollectibleBase.h"

namespace Zelvan::Entity::Collectibles {

void CollectibleHolder::Awake() {
  _nextTargetYPositionForCollectible = -CollectibleBase::VerticalSize;
  // Bricks are parented here as they are taken: room for a tall stack up front.
  transform()->ReserveChildren(kReservedBricks);
}

// One brick height in the holder's own units.
float CollectibleHolder::Step() const {
  float sx = transform()->lossyScale().x;
  return CollectibleBase::VerticalSize / (sx != 0.0f ? sx : 1.0f);
}

Engine::Vector3 CollectibleHolder::NextPosition() {
  _nextTargetYPositionForCollectible += Step();
  return {0, _nextTargetYPositionForCollectible, 0};
}

void CollectibleHolder::OnRemoveCollectible() { _nextTargetYPositionForCollectible -= Step(); }

}  // namespace Zelvan::Entity::Collectibles
