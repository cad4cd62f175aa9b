/*
 * Awake zeroes the shared statistics, and Update adds the frame time to both timers only while
 * playable is set.
 */
#include "game/publisher/PlayerGAHandler.h"

#include "engine/core/Time.h"

void PlayerGAHandler::Awake() {
  playable = false;
  levelTimer = stageTimer = 0;
  stageIndex = 0;
  playerGotHitCount = playerHitCount = collectedBlockCount = placedBlockCount = 0;
}

void PlayerGAHandler::Update() {
  if (!playable) return;
  levelTimer += Engine::Time::deltaTime();
  stageTimer += Engine::Time::deltaTime();
}
