#pragma once
// The bonus level's countdown. Raised once when the time is up; the bonus spawner
// keeps what the player carries and tops the rest up.
#include "engine/core/Component.h"
#include "game/contracts/GameEvents.h"

class UIBonusTimer : public Engine::Behaviour {
 public:
  static inline auto& OnTimerFinished = Zelvan::Events::LevelEnd::OnBonusTimerFinished;
};
