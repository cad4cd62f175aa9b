/*
 * Advances a character's stage index as it crosses bridges and paths marked by triggers. Paths are
 * taken up on trigger enter, other passables on the stay messages; both call CheckCanPass with the
 * index raised beforehand and take the raise back when refused. A path hands movement over until
 * OnPathDone returns the character to free movement, and a ladder's stage is counted only there.
 * pathTrigger_ and abandonedTrigger_ carry the state between the trigger messages and that
 * callback. PassableChecker counts arrivals at an area and reports when there are enough.
 */
#include "game/passables/CharacterPassableHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Collider.h"
#include "game/contracts/GameLayers.h"
#include "game/contracts/ICharacterCollectibleHandler.h"
#include "game/contracts/ICollectible.h"
#include "game/contracts/ICollectiblePositionHolder.h"
#include "game/characters/PathMovement.h"
#include "game/core/Actions.h"
#include "game/passables/Passables.h"

namespace Zelvan::Entity::Passables {

using Core::ActionType;
using Engine::Collider;

namespace {
// Crossing triggers live on the "Passable" layer; the layer test keeps the
// per-step stay messages of bricks and steps from searching components.
IPassableTrigger* TriggerOf(Collider* other) {
  if (!other || other->gameObject()->layer() != GameLayers::Passable) return nullptr;
  return other->GetComponent<IPassableTrigger>();
}
}  // namespace

IColorSelector* CharacterPassableHandler::_colorSelector() const { return colorSelector_.get(); }

void CharacterPassableHandler::Awake() {
  // A CharacterController is preferred; any other collider serves only when there is none. This is
  // the collider handed to CheckCanPass and ColliderIgnorer.
  _collider = GetComponent<Engine::CharacterController>();
  if (!_collider) _collider = GetComponent<Collider>();
  colorSelector_ = GetComponent<IColorSelector>();
  _holder = GetComponent<Collectibles::Collectors::ICharacterCollectibleHandler>();
  actionController = GetComponent<Controllers::Playables::ActionController>();
  pathMovement = GetComponent<PathMovementBase>();
  stageIndex = 0;
  passedOnes.clear();
}

void CharacterPassableHandler::Start() {
  // Second try for a holder that was not there yet during Awake.
  if (!_holder) _holder = GetComponent<Collectibles::Collectors::ICharacterCollectibleHandler>();
}

void CharacterPassableHandler::OnEnable() {
  if (IColorSelector* s = colorSelector_.get()) {
    s->OnColorSet().Subscribe(this, &CharacterPassableHandler::ColorSelectorOnOnColorSet);
    // A colour taken before we listened; none outside the palette.
    if (!atlas_) ColorSelectorOnOnColorSet(AtlasHolderSO::GetSoFromColor(s->Color()));
  }
}

void CharacterPassableHandler::OnDisable() {
  if (IColorSelector* s = colorSelector_.get())
    s->OnColorSet().Unsubscribe(this, &CharacterPassableHandler::ColorSelectorOnOnColorSet);
  if (PathMovementBase* pm = pathMovement.get(); pm && pathSubscribed_)
    pm->OnPathFinished.Unsubscribe(this, &CharacterPassableHandler::OnPathDone);
  // With the flag cleared, the next path taken subscribes again.
  pathSubscribed_ = false;
}

void CharacterPassableHandler::ColorSelectorOnOnColorSet(const AtlasPtr& so) {
  // An empty atlas is ignored and the previous colour stays, which is why OnEnable can pass on a
  // lookup that found nothing.
  if (!so) return;
  atlas_ = so;
  mat_ = so->atlasMaterial;
  color_ = so->atlasColor;
}

// Compares by identity. Pass a real passable: a handle whose target is gone would match null.
bool CharacterPassableHandler::HasPassed(const IPassable* p) const {
  return std::any_of(passedOnes.begin(), passedOnes.end(), [p](const auto& h) { return h.get() == p; });
}

// The first carried brick that still exists decides the colour; with empty hands it is the
// character's own.
Engine::Color CharacterPassableHandler::CarriedColor() const {
  if (auto* h = _holder.get())
    for (const auto& b : h->_characterCollectibles())
      if (Collectibles::ICollectible* c = b.get()) return c->Color();
  return color_;
}

void CharacterPassableHandler::OnTriggerEnter(Collider* other) {
  IPassableTrigger* trigger = TriggerOf(other);
  if (!trigger) return;
  IPassable* p = trigger->Passable();
  // Enter handles paths only and stay handles the rest, so no passable is processed by both.
  if (p && p->actionType() == ActionType::PathFollowMovement) PathInteraction(trigger, p);
}

void CharacterPassableHandler::OnTriggerStay(Collider* other) {
  IPassableTrigger* trigger = TriggerOf(other);
  if (!trigger) return;
  IPassable* p = trigger->Passable();
  if (p && p->actionType() != ActionType::PathFollowMovement) BridgeInteraction(trigger, p);
}

void CharacterPassableHandler::OnTriggerExit(Collider* other) {
  IPassableTrigger* trigger = TriggerOf(other);
  if (!trigger) return;
  // Cleared before the early return below, so that a real exit makes an abandoned path available
  // again.
  if (abandonedTrigger_.get() == trigger) abandonedTrigger_ = nullptr;
  // Leaving a path's trigger because the path switched our collider is no exit.
  if (pathTrigger_.get() == trigger) return;
  OnExitPassable(trigger);
}

void CharacterPassableHandler::BridgeInteraction(IPassableTrigger*, IPassable* p) {
  bool already = HasPassed(p);
  auto* bridge = dynamic_cast<PassableBridge*>(p);
  // A bridge that does not inform the player adds nothing to the index, whatever its pass amount.
  int gain = bridge && !bridge->willInformPlayer ? 0 : p->StagePassAmount();
  // The check has to see the index the character would reach. At stage 1 with a gain of 1 it is
  // asked about 2; a refusal brings the index back to 1, a pass leaves it at 2.
  stageIndex += gain;
  if (auto* ac = actionController.get()) ac->StartAction(p->actionType());
  Engine::Vector3 direction = transform()->forward();
  bool passes = p->CheckCanPass(direction, _collider.get(), CarriedColor(), already, stageIndex);
  // Only a bridge that informs passes, so a pass keeps the raised index.
  if (!passes) {
    stageIndex -= gain;
    return;
  }
  // Stay messages repeat while the character stands in the trigger, so the passable is recorded
  // only the first time.
  if (!already) passedOnes.emplace_back(p);
  if (p->StagePassAmount() > 0) ChangeStage(p, p->StagePassAmount());
}

// Starts following a path. It does nothing while another path is active, or for a trigger whose
// path was broken off and not yet left. The result of CheckCanPass decides only how the stage is
// counted; the movement has been handed over before it is asked.
void CharacterPassableHandler::PathInteraction(IPassableTrigger* trigger, IPassable* p) {
  PathMovementBase* pm = pathMovement.get();
  auto* path = dynamic_cast<PassablePath*>(p);
  if (!pm || !path || pm->Activated() || abandonedTrigger_.get() == trigger) return;
  bool already = HasPassed(p);
  bool ladder = dynamic_cast<PassableLadder*>(p) != nullptr;
  int gain = p->StagePassAmount();
  stageIndex += gain;
  OnPathCaptured();
  pm->SetPath(path->pathCreator.get(), path->pathType);
  pathTrigger_ = trigger;
  pathPassable_ = p;
  // The flag prevents a second subscription, which could run OnPathDone twice for one path.
  if (!pathSubscribed_) {
    pm->OnPathFinished.Subscribe(this, &CharacterPassableHandler::OnPathDone);
    pathSubscribed_ = true;
  }
  if (auto* ac = actionController.get()) ac->StartAction(ActionType::PathFollowMovement);
  Engine::Vector3 direction = ladder ? transform()->up() : transform()->forward();
  bool passes = p->CheckCanPass(direction, _collider.get(), CarriedColor(), already, stageIndex);
  // The raise was only for the check. From stage 2 with a gain of 1 the check sees 3 and the index
  // returns to 2; a passed path that is no ladder raises it to 3 again below, while a ladder waits
  // for OnPathDone.
  stageIndex -= gain;
  stageOnFinish_ = passes && ladder;
  // A ladder's stage changes when its climb finishes, not at its foot.
  if (passes && !ladder) {
    if (!already) passedOnes.emplace_back(p);
    if (gain > 0) {
      stageIndex += gain;
      ChangeStage(p, gain);
    }
  }
}

// Ends a path, finished or not. Trigger and passable are read into locals first, because the
// members are cleared before the exit handling that still needs the trigger.
void CharacterPassableHandler::OnPathDone() {
  PathMovementBase* pm = pathMovement.get();
  if (pm && pathSubscribed_) pm->OnPathFinished.Unsubscribe(this, &CharacterPassableHandler::OnPathDone);
  pathSubscribed_ = false;
  IPassableTrigger* trigger = pathTrigger_.get();
  IPassable* p = pathPassable_.get();
  bool completed = pm && pm->completed();
  if (stageOnFinish_ && p) {
    // A climb that was broken off counts for nothing: no stage, and no entry in passedOnes.
    if (completed) {
      if (!HasPassed(p)) passedOnes.emplace_back(p);
      if (p->StagePassAmount() > 0) {
        stageIndex += p->StagePassAmount();
        ChangeStage(p, p->StagePassAmount());
      }
    }
  }
  stageOnFinish_ = false;
  // Blocks this trigger until the character leaves it, or a new enter message could put it
  // straight back on the path it just left.
  if (!completed) abandonedTrigger_ = trigger;
  pathTrigger_ = nullptr;
  pathPassable_ = nullptr;
  if (auto* ac = actionController.get()) ac->StartAction(ActionType::FreeMovement);
  // OnTriggerExit skipped the exit while the path was running, so it is made up for here.
  if (trigger) OnExitPassable(trigger);
}

void CharacterPassableHandler::OnExitPassable(IPassableTrigger* passableTrigger) {
  if (auto* h = _holder.get()) h->IsTouchedLast(false);
  IPassable* p = passableTrigger ? passableTrigger->Passable() : nullptr;
  // Only bridges get this call; the cast also gives null for a missing passable.
  if (dynamic_cast<PassableBridge*>(p)) p->ColliderIgnorer(_collider.get(), false);
}

// Expects stageIndex to hold the new stage already, since the event, the arrival count and the log
// all use it. The area's checker counts before the stage event goes out, so OnStageDone can reach
// listeners ahead of it.
void CharacterPassableHandler::ChangeStage(IPassable* passable, int) {
  Environment::ICollectiblePositionHolder* area = passable->_area();
  if (auto* areaComponent = dynamic_cast<Engine::Component*>(area))
    if (auto* checker = areaComponent->GetComponent<PassableChecker>()) checker->CountArrival();
  // Stands in for the carried bricks when the character has no holder.
  CarriedBricks none;
  auto* h = _holder.get();
  OnCharacterStageChange.Raise(atlas_, area, area != nullptr, h ? h->_characterCollectibles() : none, stageIndex);
  int arrivals = ++stagePassedInfos[stageIndex];
  Engine::Log::Debug(Engine::Cat("Stage ", stageIndex, " reached by '", name(), "', arrival ", arrivals));
}

// ---- arrivals per stage --------------------------------------------------------------

void PassableChecker::Awake() { siblingIndex = transform()->GetSiblingIndex(); }

void PassableChecker::CountArrival() {
  ++_passedCount;
  // The limit depends on the area's place among its siblings. With a limit of 3, the first two
  // arrivals raise nothing and the third does; the count is not reset here, so a fourth would
  // raise it again.
  if (_passedCount >= GetMaxPlayerCountUpToSiblingIndex(siblingIndex)) OnStageDone.Raise(siblingIndex);
}

}  // namespace Zelvan::Entity::Passables
