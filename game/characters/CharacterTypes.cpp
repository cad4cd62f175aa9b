/*
 * Ties component classes to the string names the registry knows them by, and to the fields and
 * methods reachable by name. RegisterTypes runs straight through, with the free movement base
 * ahead of PlayerMovement, which names it as its base, and hands the path movement group to
 * RegisterPathMovementTypes. The strings stand apart from the C++ identifiers, so renaming a
 * member leaves its registered name as it was.
 */
#include "game/characters/CharacterTypes.h"

#include "engine/core/RegistryFields.h"
#include "game/characters/AnimationController.h"
#include "game/characters/CameraFollow.h"
#include "game/characters/CharacterGFX.h"
#include "game/characters/Movement.h"
#include "game/characters/PlayerModelColorSetter.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/Actions.h"

namespace Zelvan::Characters {

void RegisterTypes() {
  using Engine::Registry;
  using namespace Zelvan::Actions::Movement;
  using Zelvan::Controllers::Playables::ActionController;
  using Zelvan::Controllers::Playables::AnimationController;
  // The first three fields live in MovementBase but are registered on this derived class; run-time
  // state such as impact and speedMultiAdditiong is left out.
  Registry::Register<CharacterControllerMovementBase>("Zelvan.Actions.Movement.CharacterControllerMovementBase")
      .Field("maxSpeed", &MovementBase::maxSpeed)
      .Field("speedMultiplier", &MovementBase::speedMultiplier)
      .Field("transformInterpolater", &MovementBase::transformInterpolater)
      .Field("isCTest", &CharacterControllerMovementBase::isCTest);
  Registry::Register<PlayerMovement>("Zelvan.Actions.Movement.PlayerMovement")
      .Base<CharacterControllerMovementBase>()
      .Field("joystick", &PlayerMovement::joystick);
  Registry::Register<ActionController>("Zelvan.Controllers.Playables.ActionController");
  // A lookup by name must use AnimationEnd, which differs from the C++ method it is bound to.
  Registry::Register<AnimationController>("Zelvan.Controllers.Playables.AnimationController")
      .Field("animationInfoHolders", &AnimationController::animationInfoHolders)
      .Field("animator", &AnimationController::animator)
      .Method("AnimationEnd", &AnimationController::NotifyAnimationEnd);
  Registry::Register<Core::CameraFollow>("Zelvan.Core.CameraFollow")
      .Field("_transformInterpolater", &Core::CameraFollow::_transformInterpolater)
      .Field("sensivity", &Core::CameraFollow::sensivity);
  Registry::Register<Utility::PlayerModelColorSetter>("Zelvan.Utility.PlayerModelColorSetter")
      .Field("modelRenderers", &Utility::PlayerModelColorSetter::modelRenderers);
  RegisterPathMovementTypes();
  using namespace Zelvan::Entity::CharacterGfxes;
  Registry::Register<CharacterGFX>("Zelvan.Entity.CharacterGfxes.CharacterGFX")
      .Field("index", &CharacterGFX::index)
      .Field("parent", &CharacterGFX::parent);
  // Neither setter registers a field, so Gfxes cannot be reached by name through these two
  // entries.
  Registry::Register<PlayerCharacterGFXSetter>("Zelvan.Entity.CharacterGfxes.PlayerCharacterGFXSetter");
  Registry::Register<AICharacterGFXSetter>("Zelvan.Entity.CharacterGfxes.AICharacterGFXSetter");
}

}  // namespace Zelvan::Characters
