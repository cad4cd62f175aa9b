#pragma once
// Gameplay statistics of the player for the (empty) GA sink; `playable` also runs
// the level and stage timers.
#include "engine/core/Component.h"

class PlayerGAHandler : public Engine::Behaviour {
 public:
  static inline bool playable = false;
  static inline float levelTimer = 0, stageTimer = 0;
  static inline int stageIndex = 0;
  static inline int playerGotHitCount = 0, playerHitCount = 0, collectedBlockCount = 0, placedBlockCount = 0;

  static void IncreaseCollectCount() { ++collectedBlockCount; }
  static void IncreasePlaceCount() { ++placedBlockCount; }
  // The level's end, with its result; the timers stop with `playable`.
  static void LevelFinished(bool /*won*/) {}

  void Awake() override;
  void Update() override;
};
