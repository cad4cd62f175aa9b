/*
 * Extends the base brick's waking, recolouring and return with an animation and a trigger refresh,
 * and decides who may take it.
 */
#include "game/bricks/MainCollectible.h"

#include "engine/core/GameObject.h"

namespace Zelvan::Entity::Collectibles {

void MainCollectible::Awake() {
  CollectibleBase::Awake();
  if (!_forceHandler) _forceHandler = GetComponent<MainCollectibleForceHandler>();
}

void MainCollectible::SetStartColor(Engine::Color c, const MaterialPtr& material) {
  CollectibleBase::SetStartColor(c, material);
  if (auto* ac = animationController.get()) ac->CallAnimation("OnStartColorChange");
}

// The brick's own colour is tested first, so includeGray matters only for other characters.
bool MainCollectible::CheckAvailable(Engine::Color characterColor, bool includeGray) {
  if (color == characterColor) return !IsTaken;
  return color == DataHolders::ColorHolder::NotrColor && includeGray && !IsTaken;
}

void MainCollectible::ReturnStartPosition(int index) {
  CollectibleBase::ReturnStartPosition(index);
  // A brick that is inactive or about to be destroyed must not offer itself again.
  if (isActiveAndEnabled() && !gameObject()->destroyPending())
    if (auto* fh = _forceHandler.get()) fh->RefreshTrigger();
}

}  // namespace Zelvan::Entity::Collectibles
