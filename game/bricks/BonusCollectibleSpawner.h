#pragma once
// The bonus level's spawner: the player's colour on the bonus stage, and at the
// end of the countdown the carried bricks kept and the field topped up to 20.
#include "game/bricks/CollectibleSpawnerBase.h"

namespace Zelvan::Entity::Collectibles {

class BonusCollectibleSpawner : public CollectibleSpawnerBase {
 public:
  static constexpr int KeptAfterTimer = 20;
  // Up to this many taken bricks, available ones are kept too.
  static constexpr int TopUpWhileTakenAtMost = 15;

  void OnEnable() override;
  void OnDisable() override;
  void OnTimerFinished();

 protected:
  void Init() override;
  void SpawnOnStart() override;
};

}  // namespace Zelvan::Entity::Collectibles
