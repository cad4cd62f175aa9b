#include "game/ai/AITypes.h"

#include "engine/core/RegistryFields.h"
#include "game/ai/AStarPathCreator.h"
#include "game/ai/NavigationGrid.h"

namespace Zelvan {

void RegisterAITypes() {
  using Engine::Registry;
  using namespace Zelvan::PathFinding;
  Registry::Register<AStarPathCreator>("Zelvan.PathFinding.AStarPathCreator")
      .Field("drawGizmos", &AStarPathCreator::drawGizmos);
  Registry::Register<AStarBlocker>("Zelvan.PathFinding.AStarBlocker");
  NavigationGrid::Install();
}

}  // namespace Zelvan
