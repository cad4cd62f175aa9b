/*
 * Supplies the agent size and the layer for the navigation mesh build, and offers that build to
 * the game manager as its rescan hook.
 */
#include "game/ai/NavigationGrid.h"

#include "engine/nav/NavigationSystem.h"
#include "game/contracts/GameLayers.h"
#include "game/core/GameManager.h"

namespace Zelvan::PathFinding {

Engine::NavBuildSettings NavigationGrid::Settings() {
  Engine::NavBuildSettings s;
  // The AI character's controller: radius 0.4, height 1.8, steps of 0.3, 45 degrees.
  s.agent.radius = 0.4f;
  s.agent.height = 1.8f;
  s.agent.maxClimb = 0.3f;
  s.agent.maxSlopeDegrees = 45.0f;
  return s;
}

bool NavigationGrid::Rescan() {
  // The argument is a bit mask, so the layer index is shifted into its bit.
  return Engine::NavigationSystem::Get().RebuildFromPhysics(1u << GameLayers::Ground, Settings());
}

void NavigationGrid::Install() {
  if (!Core::GameManager::RescanGrid) Core::GameManager::RescanGrid = [] { Rescan(); };
}

}  // namespace Zelvan::PathFinding
