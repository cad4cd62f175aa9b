/*
 * Fills the bonus stage with bricks of the first colour and thins them out when the countdown
 * ends. The base class does the spawning and keeps the registry; this class sets the amount, picks
 * the area and listens for the timer while enabled.
 */
#include "game/bricks/BonusCollectibleSpawner.h"

#include "engine/core/Log.h"
#include "game/contracts/GameEvents.h"

namespace Zelvan::Entity::Collectibles {

void BonusCollectibleSpawner::OnEnable() {
  CollectibleSpawnerBase::OnEnable();
  Zelvan::Events::LevelEnd::OnBonusTimerFinished.Subscribe(this, &BonusCollectibleSpawner::OnTimerFinished);
}

void BonusCollectibleSpawner::OnDisable() {
  CollectibleSpawnerBase::OnDisable();
  Zelvan::Events::LevelEnd::OnBonusTimerFinished.Unsubscribe(this, &BonusCollectibleSpawner::OnTimerFinished);
}

void BonusCollectibleSpawner::Init() {
  // Set before the base Init runs, so that it already finds the bonus amount.
  PlayerBallCountForEachStage = 90;
  CollectibleSpawnerBase::Init();
}

void BonusCollectibleSpawner::SpawnOnStart() {
  Engine::Log::Info("Bonus Spawner Spawning");
  PositionHolder* first = Holder(0);
  AtlasPtr player = DataHolders::ColorHolder::GetAtlas(0);
  if (!first || !player) {
    Engine::Log::Error("Bonus spawner: no spawn area or no player colour; the bonus stage stays empty");
    return;
  }
  SpawnCollectiblesForAPlayer(player, *first, 0, 1.0f);
}

void BonusCollectibleSpawner::OnTimerFinished() {
  int taken = 0;
  _collectibles.ForEach([&](ICollectible* c, const MaterialPtr&) { taken += c->OnGround() ? 0 : 1; });
  // Taken bricks stay; while few are taken, the first available ones in registry
  // order fill the field up to 20.
  int keepAvailable = taken <= TopUpWhileTakenAtMost ? KeptAfterTimer - taken : 0;
  // With 12 bricks taken, 8 available ones stay; with 16 taken, none do. Bricks are gathered first
  // and destroyed afterwards, so the registry is not changed during the walk.
  _collectibles.Collect(scratch_, [&](ICollectible* c, const MaterialPtr&) {
    if (!c->OnGround()) return false;
    if (keepAvailable > 0) {
      --keepAvailable;
      return false;
    }
    return true;
  });
  DestroyAll(scratch_);
}

}  // namespace Zelvan::Entity::Collectibles
