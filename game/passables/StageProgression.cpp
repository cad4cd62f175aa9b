/*
 * Turns an arrival at a stage into what the game shows for it. Both ChangeStage overrides let the
 * base class act first. The player's then starts a short forced walk, raises the stage event and
 * picks an offer, while the AI's sets its speed multiplier back to 1 and raises an event carrying
 * the handler itself.
 */
#include "game/passables/StageProgression.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/fx/Taptic.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
#include "game/core/SaveSystem.h"
#include "game/passables/Passables.h"

namespace Zelvan::Entity::Passables {

using Actions::Movement::CharacterControllerMovementBase;
using Actions::Movement::PlayerMovement;

void PlayerPassableHandler::Awake() {
  CharacterPassableHandler::Awake();
  stagePassedInfos.clear();
}

void PlayerPassableHandler::ChangeStage(IPassable* passable, int decAmount) {
  CharacterPassableHandler::ChangeStage(passable, decAmount);
  if (gameObject()->activeInHierarchy()) StartCoroutine(WalkOff());
  OnPlayerStageChange.Raise(stageIndex, passable, decAmount);
  OfferBoost();
}

// Off the crossing, inputs switched off, along the forward vector for 0.3 s.
Engine::Routine PlayerPassableHandler::WalkOff() {
  auto* movement = GetComponent<PlayerMovement>();
  if (!movement) co_return;
  // Held as a handle because the component may be destroyed between frames; the check after the
  // wait ends the routine before it is touched.
  Engine::Handle<PlayerMovement> m = movement;
  walkingOff_ = true;
  m->canUseInputs(false);
  float progress = 0.0f;
  // progress is the walked share of WalkOffSeconds: a 0.03 s frame adds 0.1, so the walk takes
  // about ten such frames.
  while (progress < 1.0f) {
    co_await Engine::WaitForEndOfFrame();
    if (!m) co_return;
    m->MoveTo(m->transform()->forward());
    progress += Engine::Time::deltaTime() / WalkOffSeconds;
  }
  m->canUseInputs(true);
  walkingOff_ = false;
}

void PlayerPassableHandler::OfferBoost() {
  const GameParamData& param = Core::GameManager::gameParam();
  int level = Save::SaveSystem::Level();
  auto it = stagePassedInfos.find(stageIndex);
  // A stage without an entry counts as a first visit.
  bool notFirst = it != stagePassedInfos.end() && it->second >= 2;
  // The boost and the rewarded-video check join here with the offers; until then
  // the video counts as not ready outside level 0.
  bool boosting = false, videoReady = false;
  // With a count of 2 and a positive buff time, level 0 raises the boost offer, while level 3
  // falls through to the other one. A first visit on level 0 raises neither.
  if (notFirst && param.speedBuffSeconds() > 0 && !boosting && (level == 0 || videoReady)) OnOfferSpeedBoost.Raise();
  else if (level >= 1) OnOfferFirstToPlatform.Raise();
}

// The player feels a path take it on: once per entry.
void PlayerPassableHandler::OnPathCaptured() { Fx::Taptic::Heavy(); }

void PlayerPassableHandler::pauseGmae() {
  if (auto* p = Engine::Runtime::FindObjectOfType<GamePause>(true)) p->SetPause(true);
}
void PlayerPassableHandler::continueGame() {
  if (auto* p = Engine::Runtime::FindObjectOfType<GamePause>(true)) p->SetPause(false);
}

void AIPassableHandler::ChangeStage(IPassable* passable, int decAmount) {
  CharacterPassableHandler::ChangeStage(passable, decAmount);
  if (auto* m = GetComponent<CharacterControllerMovementBase>()) m->SetSpeedMultiplier(1.0f);
  OnPassableTriggerEnter.Raise(this);
}

void AIPassableHandler::OnExitPassable(IPassableTrigger* passableTrigger) {
  CharacterPassableHandler::OnExitPassable(passableTrigger);
  OnPassableTriggerExit.Raise(this);
}

}  // namespace Zelvan::Entity::Passables
