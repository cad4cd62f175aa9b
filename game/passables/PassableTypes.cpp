/*
 * Makes the component types of this folder known to the engine's registry under string names, with
 * the fields and methods that can be reached by name. It also ties the class-wide arrival counts
 * to the scene reset. The strings are separate from the C++ identifiers, so renaming a member does
 * not rename its key.
 */
#include "game/passables/PassableTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/passables/CollisionHelpers.h"
#include "game/passables/GenericObstacle.h"
#include "game/passables/Passables.h"
#include "game/passables/StageProgression.h"

namespace Zelvan::Passables {

void RegisterTypes() {
  using Engine::Registry;
  using namespace Zelvan::Entity::Passables;

  // No field is exposed: LadderBlocker::Start looks for the rung slot among its parents.
  Registry::Register<LadderBlocker>("LadderBlocker");
  Registry::Register<GenericObstacle>("GenericObstacle");

  Registry::Register<PassableBridge>("Zelvan.Entity.Passables.PassableBridge")
      .Field("mainCollider", &PassableBase::mainCollider)
      .Field("passRefference", &PassableBase::passRefference)
      .Field("isBonus", &PassableBase::isBonus)
      .Field("inRef", &PassableBase::inRef)
      .Field("isHackable", &PassableBase::isHackable)
      .Field("lights", &PassableBridge::lights)
      .Field("willInformPlayer", &PassableBridge::willInformPlayer);
  // stagePassAmount is the path's own field, which Awake copies into the base. isBonus is not
  // exposed here, so it keeps its default of false.
  Registry::Register<PassablePath>("PassablePath")
      .Field("mainCollider", &PassableBase::mainCollider)
      .Field("passRefference", &PassableBase::passRefference)
      .Field("inRef", &PassableBase::inRef)
      .Field("isHackable", &PassableBase::isHackable)
      .Field("stagePassAmount", &PassablePath::stagePassAmount)
      .Field("pathCreator", &PassablePath::pathCreator)
      .Field("pathType", &PassablePath::pathType)
      .Field("anim", &PassablePath::anim)
      .Field("particle", &PassablePath::particle);
  // A ladder adds no fields, so it refers to the path's registration instead of repeating the
  // list.
  Registry::Register<PassableLadder>("PassableLadder").Base<PassablePath>();
  Registry::Register<PassableTrigger>("Zelvan.Entity.Passables.PassableTrigger");
  Registry::Register<LadderPassableTrigger>("LadderPassableTrigger");
  Registry::Register<PassableHolder>("Zelvan.Entity.Passables.PassableHolder");
  Registry::Register<PassableColorChanger>("Zelvan.Entity.Passables.PassableColorChanger")
      .Field("renderers", &PassableColorChanger::renderers)
      .Field("guideColor0", &PassableColorChanger::guideColor0)
      .Field("guideColor1", &PassableColorChanger::guideColor1);

  Registry::Register<PassableChecker>("Zelvan.Entity.Passables.PassableChecker");
  Registry::Register<PlayerPassableHandler>("Zelvan.Entity.Passables.PlayerPassableHandler")
      .Method("pauseGmae", &PlayerPassableHandler::pauseGmae)
      .Method("continueGame", &PlayerPassableHandler::continueGame);
  Registry::Register<AIPassableHandler>("Zelvan.Entity.Passables.AIPassableHandler");

  // The map is static and outlives the handlers; without this reset, arrivals counted in one scene
  // would carry over into the next.
  Engine::ResetRegistry::Add("CharacterPassableHandler.stagePassedInfos", Engine::ResetScope::Scene,
                             [] { CharacterPassableHandler::stagePassedInfos.clear(); });
}

}  // namespace Zelvan::Passables
