/*
 * Turns the player's triggers and falls into a single level result. Cubes, the standings call and
 * a declined revive set InLevelEnd and _levelEnded and then start TriggerEnd; End passes
 * InLevelEnd on as the result. Meanwhile Update records ground positions, and Revive puts the
 * player back on the last one. The flag worked_ is true from a fall until a revive, and in that
 * time it blocks further falls and new recordings.
 */
#include "game/level_end/PlayerLevelEndBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Physics.h"
#include "engine/render/components/ParticleSystem.h"
#include "game/ai/ReviveEvents.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/Actions.h"
#include "game/contracts/GameLayers.h"
#include "game/level_end/EndCube.h"
#include "game/level_end/ReviveCanvas.h"
#include "game/level_end/WinLoseController.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/publisher/GAEventHandler.h"
#include "game/ui/UIManager.h"

namespace Zelvan::Entity::Environment::LevelEnd {

using Actions::Movement::PlayerMovement;
using Controllers::Playables::ActionController;

void PlayerLevelEndBehaviour::Awake() {
  MainLevelEndBehaviour::Awake();
  _actionController = GetComponent<ActionController>();
  _mover = GetComponent<PlayerMovement>();
  // Taken from the mover, so it is null when the object has none; Revive checks for that.
  gravityHolder = _mover.get();
}

void PlayerLevelEndBehaviour::OnEnable() {
  MainLevelEndBehaviour::OnEnable();
  ReviveCanvas::OnReviveChoice.Subscribe(this, &PlayerLevelEndBehaviour::OnReviveChoice);
}

void PlayerLevelEndBehaviour::OnDisable() {
  MainLevelEndBehaviour::OnDisable();
  ReviveCanvas::OnReviveChoice.Unsubscribe(this, &PlayerLevelEndBehaviour::OnReviveChoice);
}

void PlayerLevelEndBehaviour::OnTriggerEnter(Engine::Collider* other) {
  MainLevelEndBehaviour::OnTriggerEnter(other);
  if (!other) return;
  auto* cube = other->GetComponent<IEndCube>();
  if (!cube) return;
  // Cubes lie one after another up the end passable: only the first one ends the
  // level, the later ones only raise the multiplier while the player still climbs.
  lastIndex(cube->Index());
  GAEventHandler::EndingCoeff(cube->Index());
  // The colour interface is separate from IEndCube, so it is asked for with a cast; a cube that
  // lacks it keeps its colour.
  if (auto* changer = dynamic_cast<Utility::IColorChanger*>(cube)) changer->ChangeColor(color);
  if (_levelEnded) return;
  // Both flags are set before the coroutine is started, so later cubes stop at the check above.
  // Touching cube 2 and then cube 3 passes on both indexes but starts TriggerEnd from here once.
  InLevelEnd = true;
  _levelEnded = true;
  StartCoroutine(TriggerEnd(0));
}

// With standings set, the level ends here as won. Otherwise the first call only starts the climb,
// with the speed multiplier at 1.65, and leaves the ending to the cubes; playerOnEndPassable_
// drops repeated calls so OnStairStart isn't raised twice.
void PlayerLevelEndBehaviour::OnTriggerEndPassable(bool standings) {
  if (standings) {
    InLevelEnd = true;
    _levelEnded = true;
    StartCoroutine(TriggerEnd(0));
    return;
  }
  if (playerOnEndPassable_) return;
  playerOnEndPassable_ = true;
  Passables::PassableChecker::OnPlayerPassLastStage();
  if (auto* m = _mover.get()) m->SetSpeedMultiplier(EndPassableSpeed);
  OnStairStart.Raise(true);
}

void PlayerLevelEndBehaviour::OnFall() {
  if (worked_) return;
  worked_ = true;
  if (auto* a = _actionController.get()) a->CancellAllActions();
  if (auto* m = _mover.get())
    if (auto* cc = m->MovementComponent()) cc->SetEnabled(false);
  // By now worked_ is set, the actions are cancelled and the controller is off, so both the
  // refusal and the offer begin with a stopped player.
  if (!ReviveCanvas::CanOffer()) {
    // No offer to show: the fall is answered as a refusal at once.
    Decline();
    return;
  }
  if (UIManager* ui = UIManager::instance()) ui->GameToReviveCanvas();
  PlayerReviveEvents::OnReviveScreen.Raise(true);
  SetJoystick();
}

void PlayerLevelEndBehaviour::OnReviveChoice(bool accepted) {
  if (!worked_ || _levelEnded) return;  // an answer after the offer closed or the race ended
  if (accepted) Revive();
  else Decline();
}

void PlayerLevelEndBehaviour::Revive() {
  auto* cc = _mover ? _mover->MovementComponent() : nullptr;
  if (cc) cc->SetEnabled(false);
  // The controller is off while the player is moved back, and gravity is zeroed before it is
  // switched on again, so the speed of the fall isn't carried into the first move.
  transform()->SetPosition(lastPositionBeforeHit);
  if (gravityHolder) gravityHolder->SetGravityToZero();
  if (cc) cc->SetEnabled(true);
  worked_ = false;  // before the action starts, so the collider is switched on again
  if (auto* a = _actionController.get()) a->StartAction(Core::ActionType::FreeMovement);
  if (UIManager* ui = UIManager::instance()) ui->ReviveToGameCanvas();
  PlayerReviveEvents::OnReturnFromRevive.Raise();
  if (auto* p = ps.get()) p->Play();
  SetJoystick();
}

// Reached from a refused offer or straight from OnFall. InLevelEnd = false makes End report a
// loss, and _levelEnded makes OnReviveChoice ignore any later answer. worked_ stays true, so no
// new fall is handled.
void PlayerLevelEndBehaviour::Decline() {
  GAEventHandler::LoseType(1);
  _levelEnded = true;
  InLevelEnd = false;
  StartCoroutine(TriggerEnd(0));
}

void PlayerLevelEndBehaviour::End() {
  // The result is reported before the base class's ending runs, so keep this order.
  WinLoseController::OnLevelEnd(InLevelEnd);
  MainLevelEndBehaviour::End();
}

void PlayerLevelEndBehaviour::SetHitData(Engine::Vector3 globalPosition, int) {
  // Keeps the last good spot from being overwritten between the fall and the revive.
  if (worked_) return;
  lastPositionBeforeHit = globalPosition;
  deltaTime = 0;
}

// Searches from the UI manager's parent, because the joystick need not sit under the manager
// itself. A missing manager or parent ends in the same logged error as a missing joystick.
void PlayerLevelEndBehaviour::SetJoystick() {
  Engine::Joystick* stick = nullptr;
  if (UIManager* ui = UIManager::instance())
    if (Engine::Transform* parent = ui->transform()->parent())
      stick = parent->GetComponentInChildren<Engine::Joystick>(true);
  if (!stick) {
    Engine::Log::Error("Joystick could not found");
    return;
  }
  Engine::PointerEventData up;
  stick->OnPointerUp(up);  // lets go of a drag held over the fall
}

void PlayerLevelEndBehaviour::Update() {
  deltaTime += Engine::Time::deltaTime();
  // The timer starts at 99, so the first frame may record at once; each recording resets it to 0,
  // which leaves at least 3 seconds between spots. A ray that misses does not reset it, so the
  // test repeats every frame until there is ground below.
  if (deltaTime < timeBetweenPositions || worked_) return;
  const Engine::Vector3 p = transform()->position();
  // The ray starts 1 unit above the position and is 10 long, so ground down to 9 units below still
  // counts.
  if (Engine::Physics::Raycast(p + Engine::Vector3(0, 1, 0), Engine::Vector3(0, -1, 0), 10.0f, 1u << GameLayers::Ground,
                               Engine::QueryTriggerInteraction::Ignore))
    SetHitData(p, 0);
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
