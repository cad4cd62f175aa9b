#include "game/ai/AITypes.h"

#include "engine/core/RegistryFields.h"
#include "game/ai/AIHackHandler.h"
#include "game/ai/AIMovement.h"
#include "game/ai/AStarPathCreator.h"
#include "game/ai/NavigationGrid.h"

namespace Zelvan::AI {

void RegisterTypes() {
  using Engine::Registry;
  using namespace Zelvan::Actions::Movement;
  using namespace Zelvan::PathFinding;
  Registry::Register<AIMovement>("Zelvan.Actions.Movement.AIMovement").Base<CharacterControllerMovementBase>();
  Registry::Register<Controllers::Playables::AIHackHandler>("Zelvan.Controllers.Playables.AIHackHandler");
  Registry::Register<AStarPathCreator>("Zelvan.PathFinding.AStarPathCreator")
      .Field("drawGizmos", &AStarPathCreator::drawGizmos);
  Registry::Register<AStarBlocker>("Zelvan.PathFinding.AStarBlocker");
  NavigationGrid::Install();
}

}  // namespace Zelvan::AI
