#include "game/bricks/BonusCollectible.h"

#include "game/bricks/CollectibleSpawnerBase.h"

namespace Zelvan::Entity::Collectibles {

bool BonusCollectible::CheckAvailable(Engine::Color, bool) { return !IsTaken; }

void BonusCollectible::ReturnStartPosition(int) {
  CollectibleDestroy();
  // Out of the registry too, so the timer's top-up does not count a spent brick.
  CollectibleSpawnerBase::OnCollectibleDestroy(this);
}

void BonusCollectible::SetColor(Engine::Color, const MaterialPtr&) {}

}  // namespace Zelvan::Entity::Collectibles
