/*
 * Turns trigger contacts into the end of a level. MainLevelEndBehaviour sorts a contact into a
 * fall or a finish and leaves the reaction to its subclasses; the TriggerEnd coroutine waits,
 * turns the character about, stops all actions and then sets the class-wide flag through End. Once
 * that flag is set, further contacts are ignored.
 */
#include "game/level_end/LevelEndBehaviourBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/components/Collider.h"
#include "game/contracts/ICharacterCollectibleHandler.h"
#include "game/core/Actions.h"
#include "game/level_end/EndPassableHolder.h"
#include "game/level_end/StandingHolder.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Environment::LevelEnd {

using Collectibles::Collectors::ICharacterCollectibleHandler;
using Controllers::Playables::ActionController;

void LevelEndBehaviourBase::Awake() {
  // The state is static, so each behaviour that wakes resets it for all of them.
  ResetLevelEndState();
  CharacterCollectibleHandler = GetComponent<ICharacterCollectibleHandler>();
}

Engine::Routine LevelEndBehaviourBase::TriggerEnd(float waitTime) { return TurnAndStop(waitTime); }

Engine::Routine LevelEndBehaviourBase::TurnAndStop(float waitTime) {
  if (waitTime != 0) co_await Engine::WaitForSeconds(waitTime);
  // Read after the wait, so the half turn starts from where the character faces by then: 30
  // degrees becomes 210. Pitch and roll end at 0.
  const float heading = transform()->localEulerAngles().y;
  co_await Utility::Lerper::LerpToTargetRotation(transform(), Engine::Quaternion::Euler(0, heading + 180.0f, 0),
                                                 TurnSeconds);
  ActionController::StopAllActions();
}

void LevelEndBehaviourBase::End() { _levelEnded = true; }

void MainLevelEndBehaviour::Awake() {
  LevelEndBehaviourBase::Awake();
  _colorSelector = GetComponentInParent<ColorSelector>();
}

void MainLevelEndBehaviour::OnEnable() {
  if (auto* s = _colorSelector.get()) {
    s->OnColorSet().Subscribe(this, &MainLevelEndBehaviour::ColorSetHandler);
    // A colour chosen before this subscription raises no event for it, so it is fetched here; mat
    // is filled by the handler alone.
    if (s->hasColor()) color = s->Color();
  }
}

void MainLevelEndBehaviour::OnDisable() {
  if (auto* s = _colorSelector.get()) s->OnColorSet().Unsubscribe(this, &MainLevelEndBehaviour::ColorSetHandler);
}

void MainLevelEndBehaviour::ColorSetHandler(const AtlasPtr& so) {
  if (!so) return;
  color = so->atlasColor;
  mat = so->atlasMaterial;
}

void MainLevelEndBehaviour::OnTriggerEnter(Engine::Collider* other) {
  if (_levelEnded || !other) return;
  if (other->gameObject()->CompareTag("LevelEnd")) {
    OnFall();
    return;
  }
  bool endPassable = other->GetComponent<LevelEnds::EndPassableHolder>() != nullptr;
  // The argument tells the two finishes apart: true for a podium, false for an end passable, which
  // wins if a collider carries both.
  if (endPassable || other->GetComponent<StandingHolder>()) OnTriggerEndPassable(!endPassable);
}

Engine::Routine MainLevelEndBehaviour::TriggerEnd(float waitTime) {
  // The character can be destroyed while the coroutine is suspended, so the handle is tested
  // before End is called on it.
  Engine::Handle<MainLevelEndBehaviour> self = this;
  co_await TurnAndStop(waitTime);
  if (self) self->End();
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
