/*
 * Makes the level-end components known to the engine's registry and hooks their shared state into
 * its resets. RegisterTypes ties each class, and the fields and methods that data may name, to
 * strings; members that code fills at run time are mostly left out. It then adds reset functions
 * at scene scope for the static state and installs a callback that prepares every new arena. The
 * strings are separate from the C++ names, so renaming a member leaves the string as it was, while
 * changing a string breaks the data that uses it.
 */
#include "game/level_end/LevelEndTypes.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/bricks/Arena.h"
#include "game/level_end/AILevelEndBehaviour.h"
#include "game/level_end/BonusLevelEndBehaviour.h"
#include "game/level_end/EndCanvas.h"
#include "game/level_end/EndingObjectHandler.h"
#include "game/level_end/LossObjectHandler.h"
#include "game/level_end/NormalLevelEnd.h"
#include "game/level_end/WinObjectHandler.h"
#include "game/level_end/EndCube.h"
#include "game/level_end/EndPassableHolder.h"
#include "game/level_end/FinalStageDecor.h"
#include "game/level_end/KillText.h"
#include "game/level_end/LevelProgress.h"
#include "game/level_end/LevelEndArena.h"
#include "game/level_end/PlayerLevelEndBehaviour.h"
#include "game/level_end/StandingHolder.h"
#include "game/level_end/StandingObject.h"
#include "game/level_end/UIEnd.h"
#include "game/level_end/WinLoseController.h"

namespace Zelvan {

namespace {
// A sprite authored by its resource path; a missing file is logged where it loads.
template <class T>
auto SpriteField(Engine::SpritePtr T::*member) {
  // Builds a loader for one sprite member. Null clears the sprite and succeeds, a value that is
  // not a string is refused and leaves the member alone, and a string is loaded as a path. The
  // string case returns true whatever the load gives, so a missing image does not reject the
  // field.
  return [member](T& self, const nlohmann::json& j, Engine::LoadContext&) {
    if (j.is_null()) return (self.*member = nullptr), true;
    if (!j.is_string()) return false;
    self.*member = Engine::Sprite::Load(j.get<std::string>());
    return true;
  };
}
}  // namespace

// A type that others name in Base is registered ahead of them here; keep that order when adding
// panels or areas.
void LevelEnd::RegisterTypes() {
  using Engine::Registry;
  using namespace Entity::Environment::LevelEnd;
  using Controllers::UI::WinLoseController;
  Registry::Register<PlayerLevelEndBehaviour>("Zelvan.Entity.Environment.LevelEnd.PlayerLevelEndBehaviour")
      .Field("ps", &PlayerLevelEndBehaviour::ps);
  // Registered by name alone: there are no fields to author.
  Registry::Register<AILevelEndBehaviour>("Zelvan.Entity.Environment.LevelEnd.AILevelEndBehaviour");
  Registry::Register<BonusLevelEndBehaviour>("Zelvan.Entity.Environment.LevelEnd.BonusLevelEndBehaviour");
  Registry::Register<StandingHolder>("Zelvan.Entity.Environment.LevelEnd.StandingHolder");
  Registry::Register<StandingStage>("Zelvan.Entity.Environment.LevelEnd.StandingStage");
  Registry::Register<EndCube>("Zelvan.Entity.Environment.LevelEnd.EndCube");
  // This class lives in the namespace LevelEnds, with an s, which the using directive above does
  // not cover; the registered string carries the same plural.
  Registry::Register<Entity::Environment::LevelEnds::EndPassableHolder>(
      "Zelvan.Entity.Environment.LevelEnds.EndPassableHolder")
      .Method("Init", &Entity::Environment::LevelEnds::EndPassableHolder::Init);
  // The worked latch and the list of colour changers are left out: the first is run state, the
  // second is gathered in Awake.
  Registry::Register<EndPassableColorSetter>("Zelvan.Entity.Environment.LevelEnd.EndPassableColorSetter")
      .Field("endPassableRoot", &EndPassableColorSetter::endPassableRoot);
  // The order of this list matters, because a renderer's index picks its ramp colour, two
  // neighbours to a colour.
  Registry::Register<EndStageHolder>("Zelvan.Entity.Environment.LevelEnd.EndStageHolder")
      .Field("renderers", &EndStageHolder::renderers);
  // Leaving _color out of the data keeps opaque black, which makes the area take the visitor's
  // colour. The link to the next area and the event handler are found in Awake.
  Registry::Register<ActivatableArea>("Zelvan.Entity.Environment.LevelEnd.ActivatableArea")
      .Field("_color", &ActivatableArea::_color)
      .Field("areaIndex", &ActivatableArea::areaIndex);
  // Adds no members of its own; Base gives it the two fields above.
  Registry::Register<ActivatableLastArea>("Zelvan.Entity.Environment.LevelEnd.ActivatableLastArea")
      .Base<ActivatableArea>();
  // The animation list is collected in Awake and the changed flag is run state, so neither can be
  // authored.
  Registry::Register<EndStageAreaChanger>("Zelvan.Entity.Environment.LevelEnd.EndStageAreaChanger")
      .Field("_renderer", &EndStageAreaChanger::_renderer)
      .Field("edgeGlow", &EndStageAreaChanger::edgeGlow)
      .Field("materialIndex", &EndStageAreaChanger::materialIndex);
  // The authored shouldFall holds until a character first enters or leaves the area that uses this
  // handler; from then on the area's triggers overwrite it.
  Registry::Register<Animations::EndStageAnimationEventHandler>("Zelvan.Animations.EndStageAnimationEventHandler")
      .Field("shouldFall", &Animations::EndStageAnimationEventHandler::shouldFall)
      .Method("StartAnimate", &Animations::EndStageAnimationEventHandler::StartAnimate)
      .Method("OnStartFall", &Animations::EndStageAnimationEventHandler::OnStartFall);
  Registry::Register<VisibilitySetterUpToEndLevel>("Zelvan.Entity.Environment.LevelEnd.VisibilitySetterUpToEndLevel");
  // Registered although the callback below adds it by itself; an arena that already has one keeps
  // it.
  Registry::Register<LevelEndArena>("Zelvan.Entity.Environment.LevelEnd.LevelEndArena");
  // These are the rows that EndingObjectHandler::objects refers to, the first row being place 1.
  Registry::Register<StandingObject>("StandingObject")
      .Field("playerName", &StandingObject::playerName)
      .Field("playerStanding", &StandingObject::playerStanding)
      .Field("cashText", &StandingObject::cashText)
      .Field("cash", &StandingObject::cash)
      .Field("playerObj", &StandingObject::playerObj)
      .Field("standingImage", &StandingObject::standingImage);
  // The name comes from a constant of the class, so code that uses the constant stays in step with
  // the registration.
  Registry::Register<EndCanvas>(EndCanvas::kTypeName)
      .Field("bonusPanel", &EndCanvas::bonusPanel)
      .Field("normalPanel", &EndCanvas::normalPanel)
      .Field("coinImage", &EndCanvas::coinImage)
      .Field("mainCashText", &EndCanvas::mainCashText)
      .Method("ClosePanels", &EndCanvas::ClosePanels)
      .Method("SetCashText", &EndCanvas::SetCashText);
  Registry::Register<NormalLevelEnd>(NormalLevelEnd::kTypeName)
      .Field("winObjects", &NormalLevelEnd::winObjects)
      .Field("lossObjects", &NormalLevelEnd::lossObjects)
      .Field("rotatingSun", &NormalLevelEnd::rotatingSun)
      .Field("winColor", &NormalLevelEnd::winColor)
      .Field("failColor", &NormalLevelEnd::failColor)
      .Field("sunDegreesPerSecond", &NormalLevelEnd::sunDegreesPerSecond);
  // The class is abstract, since SetTexts and CollectButtons are pure virtual. It is registered to
  // describe the four fields its panels share; the state of a shown result, such as playerIndex or
  // succesfull, is not among them.
  Registry::Register<EndingObjectHandler>("EndingObjectHandler")
      .Field("objects", &EndingObjectHandler::objects)
      .Field("keyPanel", &EndingObjectHandler::keyPanel)
      .Field("cashText", &EndingObjectHandler::cashText)
      .Field("ca3D", &EndingObjectHandler::ca3D);
  // The shared fields come through Base, so just the winning panel's own ones follow. Its two
  // methods can be named by data, and a new one needs an entry here as well.
  Registry::Register<WinObjectHandler>(WinObjectHandler::kTypeName)
      .Base<EndingObjectHandler>()
      .Field("winCollectButton", &WinObjectHandler::winCollectButton)
      .Field("winNoThanksButton", &WinObjectHandler::winNoThanksButton)
      .Field("victoryBanner", &WinObjectHandler::victoryBanner)
      .Field("victoryBannerText", &WinObjectHandler::victoryBannerText)
      .Field("levelText", &WinObjectHandler::levelText)
      .Field("rvText", &WinObjectHandler::rvText)
      .Field("winCollectText", &WinObjectHandler::winCollectText)
      .Field("noThanksText", &WinObjectHandler::noThanksText)
      .Method("OnCollect", &WinObjectHandler::OnCollect)
      .Method("OnNoThanks", &WinObjectHandler::OnNoThanks);
  // Has a third button next to collect and no-thanks, and so registers OnSkip as well.
  Registry::Register<LossObjectHandler>(LossObjectHandler::kTypeName)
      .Base<EndingObjectHandler>()
      .Field("failBanner", &LossObjectHandler::failBanner)
      .Field("failBannerText", &LossObjectHandler::failBannerText)
      .Field("loseCollectButton", &LossObjectHandler::loseCollectButton)
      .Field("loseSkipButton", &LossObjectHandler::loseSkipButton)
      .Field("loseNoThanksButton", &LossObjectHandler::loseNoThanksButton)
      .Field("loseCollectText", &LossObjectHandler::loseCollectText)
      .Field("loseRvText", &LossObjectHandler::loseRvText)
      .Field("loseSkipStageText", &LossObjectHandler::loseSkipStageText)
      .Field("noThanksText", &LossObjectHandler::noThanksText)
      .Method("OnCollect", &LossObjectHandler::OnCollect)
      .Method("OnSkip", &LossObjectHandler::OnSkip)
      .Method("OnNoThanks", &LossObjectHandler::OnNoThanks);
  // Holds the winning and the losing buttons in one component, where the two handlers above split
  // them. Its methods therefore serve both results under one set of names.
  Registry::Register<Zelvan::UI::UIEnd>(Zelvan::UI::UIEnd::kTypeName)
      .Base<EndingObjectHandler>()
      .Field("endText", &Zelvan::UI::UIEnd::endText)
      .Field("wowText", &Zelvan::UI::UIEnd::wowText)
      .Field("levelText", &Zelvan::UI::UIEnd::levelText)
      .Field("winBanner", &Zelvan::UI::UIEnd::winBanner)
      .Field("failBanner", &Zelvan::UI::UIEnd::failBanner)
      .Field("sun", &Zelvan::UI::UIEnd::sun)
      .Field("winColor", &Zelvan::UI::UIEnd::winColor)
      .Field("failColor", &Zelvan::UI::UIEnd::failColor)
      .Field("winCollectButton", &Zelvan::UI::UIEnd::winCollectButton)
      .Field("winNoThanksButton", &Zelvan::UI::UIEnd::winNoThanksButton)
      .Field("loseCollectButton", &Zelvan::UI::UIEnd::loseCollectButton)
      .Field("loseSkipButton", &Zelvan::UI::UIEnd::loseSkipButton)
      .Field("loseNoThanksButton", &Zelvan::UI::UIEnd::loseNoThanksButton)
      .Field("winCollectText", &Zelvan::UI::UIEnd::winCollectText)
      .Field("loseCollectText", &Zelvan::UI::UIEnd::loseCollectText)
      .Method("OnCollect", &Zelvan::UI::UIEnd::OnCollect)
      .Method("OnSkip", &Zelvan::UI::UIEnd::OnSkip)
      .Method("OnNoThanks", &Zelvan::UI::UIEnd::OnNoThanks)
      .Method("OpenSkinProgressLater", &Zelvan::UI::UIEnd::OpenSkinProgressLater);
  // The two sprites go through SpriteField because data gives them as paths.
  Registry::Register<LevelGroupNumber>("LevelGroupNumber")
      .Field("image", &LevelGroupNumber::image)
      .Custom("green", SpriteField(&LevelGroupNumber::green))
      .Custom("gray", SpriteField(&LevelGroupNumber::gray));
  Registry::Register<LevelProgressBar>("LevelProgressBar")
      .Field("image", &LevelProgressBar::image)
      .Custom("green", SpriteField(&LevelProgressBar::green))
      .Custom("gray", SpriteField(&LevelProgressBar::gray));
  // Refers to the numbers and bars registered just above.
  Registry::Register<LevelImageHandler>("LevelImageHandler")
      .Field("leftImage", &LevelImageHandler::leftImage)
      .Field("rightImage", &LevelImageHandler::rightImage)
      .Field("levelGroupNumbers", &LevelImageHandler::levelGroupNumbers)
      .Field("levelProgressBars", &LevelImageHandler::levelProgressBars);
  // Its animation is not a field: Awake takes it from the object itself.
  Registry::Register<KillText>("KillText")
      .Field("killText", &KillText::killText)
      .Field("smileyAnim", &KillText::smileyAnim)
      .Custom("emojis",
              [](KillText& k, const nlohmann::json& j, Engine::LoadContext&) {
                // Cleared first, so loading again replaces the list instead of extending it. A
                // value that is not an array is refused and leaves the list empty, in which case
                // the pop-up keeps the image's present sprite.
                k.emojis.clear();
                if (!j.is_array()) return false;
                // Entries that are not strings are passed over without failing the field: ["a", 5,
                // "b"] gives two sprites.
                for (const auto& e : j)
                  if (e.is_string()) k.emojis.push_back(Engine::Sprite::Load(e.get<std::string>()));
                // AnimationEnded is registered below because the animation calls it by name at the
                // end of the pop-up.
                return true;
              })
      .Method("AnimationEnded", &KillText::AnimationEnded);
  Registry::Register<WinLoseController>("Zelvan.Controllers.UI.WinLoseController")
      .Method("W", &WinLoseController::W)
      .Method("F", &WinLoseController::F);

  // Static members outlive the objects of a scene, so without this a finished race would still
  // count as over in the next scene. The same function also runs whenever a level-end behaviour
  // wakes.
  Engine::ResetRegistry::Add("LevelEndBehaviourBase.levelEnd", Engine::ResetScope::Scene,
                             &LevelEndBehaviourBase::ResetLevelEndState);
  // Runs on a scene change as well as from the arena callback below, which covers a new arena made
  // within the same scene.
  Engine::ResetRegistry::Add("WinLoseController.level", Engine::ResetScope::Scene, &WinLoseController::ResetLevelState);
  // The list is class-wide; emptying it keeps stages of the scene just left out of the next
  // ranking.
  Engine::ResetRegistry::Add("StandingHolder._standingStages", Engine::ResetScope::Scene,
                             [] { StandingHolder::_standingStages.clear(); });
  // This is an assignment, not a subscription: it replaces a handler set earlier, and a later
  // assignment elsewhere would drop this one.
  Arena::OnCreated = [](Arena& arena) {
    // A new arena is a new level: the last one's ranking and result are forgotten.
    WinLoseController::ResetLevelState();
    // The test prevents a second component, whose Awake would repeat the finish check and could
    // lay another trigger over the last stage.
    if (!arena.GetComponent<LevelEndArena>()) arena.gameObject()->AddComponent<LevelEndArena>();
  };
}

}  // namespace Zelvan
