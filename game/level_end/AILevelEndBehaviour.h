#pragma once
// An AI's level end: its arrival at the finish ends the race as lost for the
// player; its fall takes it out of the race. The brick spawner listens to the two
// fall events to hand over or remove its bricks.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/contracts/GameEvents.h"
#include "game/level_end/LevelEndBehaviourBase.h"

namespace Zelvan::Entity::Interactables {
class IInteractable;
}

namespace Zelvan::Entity::Environment::LevelEnd {

class AILevelEndBehaviour : public MainLevelEndBehaviour {
 public:
  static constexpr float EndDelay = 0.2f;
  // The fallen AI's colour, the colour of the character that knocked it off.
  static inline auto& OnDestroyFromFall = Events::LevelEnd::OnDestroyFromFall;
  // The fallen AI's colour; nobody knocked it off.
  static inline auto& FellItsef = Events::LevelEnd::FellItsef;
  // The player knocked an AI off the course.
  static inline Engine::Event<> OnPlayerKickOut;

  void Awake() override;
  void OnTriggerEndPassable(bool standings) override;
  void OnFall() override;

 protected:
  void End() override;

 private:
  Utility::InterfaceHandle<Interactables::IInteractable> _interactable;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
