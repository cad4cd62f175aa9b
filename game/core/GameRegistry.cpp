/*
 * Ties text names to C++ component types and to the members that can be reached by name.
 * RegisterGameTypes is the entry point: it registers the layers, then the engine's modules, then
 * the game's own components, and hands the character, arena, brick and AI groups to functions of
 * their own. The quoted names are shared with the scene and prefab files, so a C++ identifier can
 * be renamed freely, but a string has to change together with the files that use it.
 */
#include "game/core/GameRegistry.h"

#include "engine/anim/components/Animator.h"
#include "engine/core/RegistryFields.h"
#include "engine/physics/components/Physics.h"
#include "engine/paths/PathCreator.h"
#include "engine/ui/Joystick.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/bricks/ArenaTypes.h"
#include "game/bricks/BrickTypes.h"
#include "game/bricks/ColorPalette.h"
#include "game/characters/AnimationController.h"
#include "game/ai/AIMovement.h"
#include "game/ai/AITypes.h"
#include "game/characters/CameraFollow.h"
#include "game/characters/Movement.h"
#include "game/characters/PlayerModelColorSetter.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/Actions.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/PlayerGAHandler.h"
#include "game/ui/LevelCaption.h"
#include "game/ui/LoadingScreenScene.h"
#include "game/ui/UIManager.h"

namespace Zelvan {

// Declared here because RegisterGameTypes calls it before its definition below, and the header
// offers just the one entry point.
void RegisterCharacterTypes();

void RegisterGameTypes() {
  using Engine::Registry;
  GameLayers::Register();
  Engine::RegisterPhysicsTypes();
  Engine::RegisterAnimTypes();
  Engine::RegisterRenderTypes();
  Engine::RegisterUiTypes();
  Engine::RegisterInputTypes();
  Engine::RegisterPathTypes();
  Registry::Register<Core::GameManager>("Zelvan.Core.GameManager").Field("isDebug", &Core::GameManager::isDebug);
  // GamePause is declared outside any namespace, so its registered name has no prefix, unlike
  // Zelvan.Core.GameManager above.
  Registry::Register<GamePause>("GamePause").Method("OnPointerDown", &GamePause::OnPointerDown);
  Registry::Register<Quilm::GameCtrl>("Quilm.GameCtrl");
  Registry::Register<PlayerGAHandler>("PlayerGAHandler");
  Registry::Register<LoadingScreenScene>("LoadingScreenScene");
  Registry::Register<UI::LevelCaption>("Zelvan.UI.LevelCaption").Field("label", &UI::LevelCaption::label);
  // Each canvas is bound by its own field name, so a canvas added to UIManager needs a Field line
  // here before a scene file can set it.
  Registry::Register<UIManager>("UIManager")
      .Field("startCanvas", &UIManager::startCanvas)
      .Field("gameCanvas", &UIManager::gameCanvas)
      .Field("addSpeedCanvas", &UIManager::addSpeedCanvas)
      .Field("endCanvas", &UIManager::endCanvas)
      .Field("settingsCanvas", &UIManager::settingsCanvas)
      .Field("firstToPlaneCanvas", &UIManager::firstToPlaneCanvas)
      .Field("shopCanvas", &UIManager::shopCanvas)
      .Field("skinProgressCanvas", &UIManager::skinProgressCanvas)
      .Field("preBonusCanvas", &UIManager::preBonusCanvas)
      .Field("chestCanvas", &UIManager::chestCanvas)
      .Field("reviveCanvas", &UIManager::reviveCanvas)
      .Field("loadingCanvas", &UIManager::loadingCanvas)
      .Field("exitCanvas", &UIManager::exitCanvas);
  RegisterCharacterTypes();
  RegisterArenaTypes();
  RegisterBrickTypes();
  RegisterAITypes();
}

void RegisterCharacterTypes() {
  using Engine::Registry;
  using namespace Zelvan::Actions::Movement;
  using Zelvan::Controllers::Playables::ActionController;
  using Zelvan::Controllers::Playables::AnimationController;
  // The first three fields are taken through MovementBase, which is not registered in this
  // function; they are listed on this type so that the movements built on it can share them.
  Registry::Register<CharacterControllerMovementBase>("Zelvan.Actions.Movement.CharacterControllerMovementBase")
      .Field("maxSpeed", &MovementBase::maxSpeed)
      .Field("speedMultiplier", &MovementBase::speedMultiplier)
      .Field("transformInterpolater", &MovementBase::transformInterpolater)
      .Field("isCTest", &CharacterControllerMovementBase::isCTest);
  // Base refers to the registration above, so the shared movement fields are not listed again;
  // PlayerMovement below adds just its joystick.
  Registry::Register<AIMovement>("Zelvan.Actions.Movement.AIMovement").Base<CharacterControllerMovementBase>();
  Registry::Register<PlayerMovement>("Zelvan.Actions.Movement.PlayerMovement")
      .Base<CharacterControllerMovementBase>()
      .Field("joystick", &PlayerMovement::joystick);
  // The string spells the class name exactly as the code does; changing the spelling here alone
  // would leave files that use it naming an unknown type.
  Registry::Register<Core::ActionSchduler>("Zelvan.Core.ActionSchduler");
  Registry::Register<ActionController>("Zelvan.Controllers.Playables.ActionController");
  Registry::Register<AnimationController>("Zelvan.Controllers.Playables.AnimationController")
      .Field("animationInfoHolders", &AnimationController::animationInfoHolders)
      .Field("animator", &AnimationController::animator);
  Registry::Register<DataHolders::ColorHolder>("Zelvan.DataHolders.ColorHolder")
      .Field("applyDefaultChoice", &DataHolders::ColorHolder::applyDefaultChoice);
  Registry::Register<ColorSelector>("ColorSelector");
  // The leading underscore is part of this field's name, unlike transformInterpolater on the
  // movement types.
  Registry::Register<Core::CameraFollow>("Zelvan.Core.CameraFollow")
      .Field("_transformInterpolater", &Core::CameraFollow::_transformInterpolater)
      .Field("sensivity", &Core::CameraFollow::sensivity);
  Registry::Register<Utility::PlayerModelColorSetter>("Zelvan.Utility.PlayerModelColorSetter")
      .Field("modelRenderers", &Utility::PlayerModelColorSetter::modelRenderers);
}

}  // namespace Zelvan
