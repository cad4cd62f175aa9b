#pragma once
// The player's level end: reaching the podium wins, reaching the end passable of
// variant 2 starts the climb to the multiplier cubes, falling reaches the revive
// offer. Also records safe spots a revive puts the player back on.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/characters/ILevelEndState.h"
#include "game/level_end/LevelEndBehaviourBase.h"

class IGravityHolder;
namespace Zelvan::Controllers::Playables {
class ActionController;
}
namespace Zelvan::Actions::Movement {
class PlayerMovement;
}
#include "engine/render/components/ParticleSystem.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class PlayerLevelEndBehaviour : public MainLevelEndBehaviour, public Actions::Movement::ILevelEndState {
 public:
  static constexpr float timeBetweenPositions = 3.0f;
  static constexpr float EndPassableSpeed = 1.65f;
  static inline Engine::Event<bool> OnStairStart;

  Engine::Vector3 lastPositionBeforeHit;
  Engine::Handle<Engine::ParticleSystem> ps;  // played on the return from a revive
  float deltaTime = 99.0f;

  bool worked() const override { return worked_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(Engine::Collider* other) override;

  void OnTriggerEndPassable(bool standings) override;
  void OnFall() override;
  void SetHitData(Engine::Vector3 globalPosition, int collectibleCount);
  void SetJoystick();
  // The offer's answer; counts only while the offer is open and the race is on.
  void OnReviveChoice(bool accepted);

 protected:
  void End() override;

 private:
  void Revive();
  void Decline();
  Engine::Handle<Controllers::Playables::ActionController> _actionController;
  Engine::Handle<Actions::Movement::PlayerMovement> _mover;
  IGravityHolder* gravityHolder = nullptr;  // the mover, on this same object
  bool worked_ = false;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
