/*
 * Exposes the path movement components and their two extension components to the engine registry,
 * so that their fields can be reached by name. One generic lambda adds the shared fields to both
 * movements, and whatever is particular to a type is chained on after it.
 */
#include "engine/core/RegistryFields.h"
#include "game/characters/PathMovement.h"
#include "game/characters/CharacterTypes.h"

namespace Zelvan::Characters {

void RegisterPathMovementTypes() {
  using Engine::Registry;
  // The authored fields both path movements share.
  auto baseFields = [](auto&& type) -> decltype(auto) {
    // The member pointers are those of PathMovementBase, so this serves types derived from it.
    // Returning decltype(auto) passes on exactly what the last Field call returns, which lets the
    // caller continue the chain.
    return type.Field("maxSpeed", &PathMovementBase::maxSpeed)
        .Field("speedMultiplier", &PathMovementBase::speedMultiplier)
        .Field("canRotate", &PathMovementBase::canRotate)
        .Field("offset", &PathMovementBase::offset)
        .Field("endPathInstruction", &PathMovementBase::endPathInstruction)
        .Field("pathFinishThreshold", &PathMovementBase::pathFinishThreshold)
        .Field("trail", &PathMovementBase::trail)
        .Field("minSpeed", &PathMovementBase::minSpeed)
        .Field("heightFactor", &PathMovementBase::heightFactor)
        .Field("sliderSpeed", &PathMovementBase::sliderSpeed)
        .Field("ladderSpeed", &PathMovementBase::ladderSpeed)
        .Field("ladderStartThreshold", &PathMovementBase::ladderStartThreshold)
        .Field("climbEdgeTimeout", &PathMovementBase::climbEdgeTimeout)
        .Field("ladderTriggerSize", &PathMovementBase::ladderTriggerSize);
  };
  // Shared fields go in first, then the joystick, which the AI movement does not register.
  baseFields(Registry::Register<PlayerPathMovement>("PlayerPathMovement"))
      .Field("joystick", &PlayerPathMovement::joystick);
  baseFields(Registry::Register<AIPathMovement>("AIPathMovement"));
  // The extensions bypass baseFields and register just their own fields, here four.
  Registry::Register<PlayerPathMovementExtention>("PlayerPathMovementExtention")
      .Field("SlowSpeedMaxRate", &PlayerPathMovementExtention::SlowSpeedMaxRate)
      .Field("N", &PlayerPathMovementExtention::N)
      .Field("N_Start", &PlayerPathMovementExtention::N_Start)
      .Field("N_Limit", &PlayerPathMovementExtention::N_Limit);
  Registry::Register<AIPathMovementExtention>("AIPathMovementExtention");
}

}  // namespace Zelvan::Characters
