#pragma once
// The bonus level's end, on its player: when the countdown runs out the player turns
// about, everybody stops, the results open on their bonus panel and the player
// dances; its bricks are thrown out last.
#include "engine/core/Event.h"
#include "game/level_end/LevelEndBehaviourBase.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class BonusLevelEndBehaviour : public LevelEndBehaviourBase {
 public:
  static constexpr float ExplosionForce = 450.0f;
  static constexpr float ExplosionRadius = 100.0f;
  static inline Engine::Event<bool> OnBonusEnd;
  // The pay the bonus results show: bricks carried × (saved level + 4).
  static int BasePay(int bricks, int level) { return bricks * (level + 4); }
  static int lastPay() { return lastPay_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTimerFinished();

 protected:
  Engine::Routine TriggerEnd(float waitTime) override;
  void End() override;

 private:
  static inline int lastPay_ = 0;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
