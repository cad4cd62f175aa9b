#pragma once
// The level's navigation mesh for the AI: the static colliders of the "Ground"
// layer (stages and bridge steps; per-colour blockers live on other layers and are
// met by the character controller), baked for the AI character's capsule.
#include "engine/nav/NavTypes.h"

namespace Zelvan::PathFinding {

struct NavigationGrid {
  static Engine::NavBuildSettings Settings();
  // Rebuilds from the loaded level; false (logged) when it has no walkable ground.
  static bool Rescan();
  // Makes the level start rebuild the mesh, unless something else took that hook.
  static void Install();
};

}  // namespace Zelvan::PathFinding
