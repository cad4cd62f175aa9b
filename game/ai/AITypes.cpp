/*
 * Ties the AI component classes to the names that scene data uses for them, and lists the members
 * that data may fill in. Types registered without fields take nothing from the data here. The last
 * step is of another kind: it connects the navigation mesh rebuild to the game manager, so calling
 * this function has an effect beyond the registry.
 */
#include "game/ai/AITypes.h"

#include "engine/core/RegistryFields.h"
#include "game/ai/AIHackHandler.h"
#include "game/ai/AIMovement.h"
#include "game/ai/AITarget.h"
#include "game/ai/AStarPathCreator.h"
#include "game/ai/NavigationGrid.h"
#include "game/ai/PassableAITargetHolder.h"
#include "game/ai/TargetFinder.h"

namespace Zelvan::AI {

void RegisterTypes() {
  using Engine::Registry;
  using namespace Zelvan::Actions::Movement;
  using namespace Zelvan::PathFinding;
  // Base links the type to the movement class it derives from; no fields of its own are listed
  // here.
  Registry::Register<AIMovement>("Zelvan.Actions.Movement.AIMovement").Base<CharacterControllerMovementBase>();
  Registry::Register<Controllers::Playables::AIHackHandler>("Zelvan.Controllers.Playables.AIHackHandler");
  Registry::Register<AStarPathCreator>("Zelvan.PathFinding.AStarPathCreator")
      .Field("drawGizmos", &AStarPathCreator::drawGizmos);
  Registry::Register<AStarBlocker>("Zelvan.PathFinding.AStarBlocker");
  using namespace Zelvan::Entity::AITargets;
  using namespace Zelvan::DataHolders;
  // The list lives in the shared AITarget base, so each concrete target type has to name it again
  // for itself.
  Registry::Register<CollectibleAITarget>("Zelvan.Entity.AITargets.CollectibleAITarget")
      .Field("targets", &AITarget::targets);
  Registry::Register<CharacterAITarget>("Zelvan.Entity.AITargets.CharacterAITarget")
      .Field("targets", &AITarget::targets);
  Registry::Register<PassableAITarget>("Zelvan.Entity.AITargets.PassableAITarget").Field("targets", &AITarget::targets);
  Registry::Register<SingleGroundPassableAITargetHolder>("Zelvan.DataHolders.SingleGroundPassableAITargetHolder");
  Registry::Register<MultipleGroundPassableAITargetHolder>("Zelvan.DataHolders.MultipleGroundPassableAITargetHolder")
      .Field("passableBridges", &MultipleGroundPassableAITargetHolder::passableBridges);
  Registry::Register<Utility::TargetFinder>("Zelvan.Utility.TargetFinder")
      .Field("collectibleLayer", &Utility::TargetFinder::collectibleLayer)
      .Field("groundLayer", &Utility::TargetFinder::groundLayer);
  // Takes the rescan hook only if it is still empty, so a hook set before this call stays in
  // place.
  NavigationGrid::Install();
}

}  // namespace Zelvan::AI
