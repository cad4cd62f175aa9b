/*
 * Turns an AI's finish or fall into race-wide results. A finish stops the running actions, moves
 * the camera here and ends the level after a short delay through End, while a fall only raises
 * events and hides the object.
 */
#include "game/level_end/AILevelEndBehaviour.h"

#include "engine/core/GameObject.h"
#include "game/characters/CameraFollow.h"
#include "game/characters/IInteractable.h"
#include "game/core/Actions.h"
#include "game/level_end/WinLoseController.h"
#include "game/publisher/GAEventHandler.h"
#include "engine/core/Runtime.h"

namespace Zelvan::Entity::Environment::LevelEnd {

using Controllers::Playables::ActionController;

void AILevelEndBehaviour::Awake() {
  MainLevelEndBehaviour::Awake();
  _interactable = GetComponentInChildren<Interactables::IInteractable>(true);
}

void AILevelEndBehaviour::OnTriggerEndPassable(bool standings) {
  // With standings true the player's presence on the end passable is not considered, and the end
  // goes ahead.
  if (!standings && playerOnEndPassable()) return;  // the player got there first
  ActionController::StopAllActions();
  if (auto* cam = Engine::Runtime::FindObjectOfType<Core::CameraFollow>()) cam->ChangeToFollow(transform());
  _levelEnded = true;
  InLevelEnd = false;
  GAEventHandler::LoseType(0);
  StartCoroutine(TriggerEnd(EndDelay));
}

void AILevelEndBehaviour::OnFall() {
  auto* selector = GetComponentInParent<ColorSelector>();
  const Engine::Color own = selector ? selector->Color() : color;
  // The hitter decides which event is raised: one with both colours, or one with the fallen colour
  // alone.
  ColorSelector* hitter = _interactable ? _interactable.get()->Hitter() : nullptr;
  if (hitter) {
    const auto& first = DataHolders::ColorHolder::GetAtlas(0);
    // A hitter whose colour equals that of atlas 0 counts as the player.
    if (first && hitter->Color() == first->atlasColor) OnPlayerKickOut.Raise();
    OnDestroyFromFall.Raise(own, hitter->Color());
  } else {
    FellItsef.Raise(own);
  }
  gameObject()->SetActive(false);
}

void AILevelEndBehaviour::End() {
  WinLoseController::OnLevelEnd(false);
  MainLevelEndBehaviour::End();
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
