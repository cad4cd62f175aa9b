/*
 * Runs the bonus ending from the timer's event to the results. The first timer event starts
 * TriggerEnd, which waits for the turn and stop, calls End to open the canvas and work out the
 * pay, and only then scatters the bricks.
 */
#include "game/level_end/BonusLevelEndBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/contracts/ICharacterCollectibleHandler.h"
#include "game/characters/AnimationController.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/EndCanvas.h"
#include "game/level_end/UIBonusTimer.h"
#include "game/publisher/GAEventHandler.h"
#include "game/ui/UIManager.h"

namespace Zelvan::Entity::Environment::LevelEnd {

void BonusLevelEndBehaviour::OnEnable() {
  UIBonusTimer::OnTimerFinished.Subscribe(this, &BonusLevelEndBehaviour::OnTimerFinished);
}

void BonusLevelEndBehaviour::OnDisable() {
  UIBonusTimer::OnTimerFinished.Unsubscribe(this, &BonusLevelEndBehaviour::OnTimerFinished);
}

void BonusLevelEndBehaviour::OnTimerFinished() {
  // Guards against a second timer event starting another ending.
  if (_levelEnded) return;
  _levelEnded = true;
  StartCoroutine(TriggerEnd(0));
}

Engine::Routine BonusLevelEndBehaviour::TriggerEnd(float waitTime) {
  // The component may be destroyed while the coroutine is suspended, so members are reached
  // through a handle that is tested after the wait.
  Engine::Handle<BonusLevelEndBehaviour> self = this;
  co_await TurnAndStop(waitTime);
  if (!self) co_return;
  self->End();
  if (auto* bricks = self->CharacterCollectibleHandler.get())
    bricks->GetHitByAnother(ExplosionForce, self->transform()->position(), ExplosionRadius);
}

void BonusLevelEndBehaviour::End() {
  if (auto* timer = Engine::Runtime::FindObjectOfType<UIBonusTimer>()) timer->gameObject()->SetActive(false);
  if (UIManager* ui = UIManager::instance()) ui->GameToEndCanvas();
  EndCanvas* end = EndCanvas::instance();
  // With no canvas registered as the instance, the one on the UI manager's end canvas object is
  // used.
  if (!end)
    if (UIManager* ui = UIManager::instance())
      if (Engine::GameObject* go = ui->endCanvas.get()) end = go->GetComponent<EndCanvas>();
  if (end) end->OpenCanvas(true, true);
  // Bricks are counted before TriggerEnd throws them out. Carrying 10 at saved level 3 gives 10 ×
  // (3 + 4) = 70.
  const int bricks = CharacterCollectibleHandler ? CharacterCollectibleHandler.get()->ballCount() : 0;
  lastPay_ = BasePay(bricks, Save::SaveSystem::Level());
  GAEventHandler::CoinsEarnedOnBonusLevel(bricks);
  if (auto* anim = GetComponent<Controllers::Playables::AnimationController>()) {
    anim->UpdateParamater("Speed", 0.0f);
    anim->CallAnimation("Dance", 0);
  }
  OnBonusEnd.Raise(true);
  LevelEndBehaviourBase::End();
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
