/*
 * Declares how the player and the AI extend CharacterPassableHandler. Both report through static
 * events, so a listener subscribes once for all instances and tells them apart by the arguments.
 */
#pragma once
// The player's and the AI's kinds of stage progression.
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/passables/CharacterPassableHandler.h"

namespace Zelvan::Actions::Movement {
class CharacterControllerMovementBase;
}

namespace Zelvan::Entity::Passables {

class PlayerPassableHandler : public CharacterPassableHandler {
 public:
  static constexpr float WalkOffSeconds = 0.3f;
  // Carries the new stage index, the passable and the decAmount given to ChangeStage; raised after
  // the base class has run.
  static inline Engine::Event<int, IPassable*, int> OnPlayerStageChange;
  // Who opens the in-level offers after an arrival; the offers fill them in.
  static inline Engine::Event<> OnOfferSpeedBoost;
  static inline Engine::Event<> OnOfferFirstToPlatform;

  void Awake() override;
  void pauseGmae();
  void OnPathCaptured() override;
  void continueGame();
  // True from the moment WalkOff takes the inputs until it gives them back.
  bool walkingOff() const { return walkingOff_; }

 protected:
  void ChangeStage(IPassable* passable, int decAmount) override;
  void OfferBoost();

 private:
  Engine::Routine WalkOff();
  bool walkingOff_ = false;
};

class AIPassableHandler : public CharacterPassableHandler {
 public:
  // The argument is the AI handler that raised the event.
  static inline Engine::Event<ICharacterPassableHandler*> OnPassableTriggerEnter;
  static inline Engine::Event<ICharacterPassableHandler*> OnPassableTriggerExit;

 protected:
  void ChangeStage(IPassable* passable, int decAmount) override;
  void OnExitPassable(IPassableTrigger* passableTrigger) override;
};

}  // namespace Zelvan::Entity::Passables
