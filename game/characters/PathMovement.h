#pragma once
// Following an authored path (ladder, slide, trampoline) as a character's action,
// and the two speed-rate rules the path movement components apply every frame to
// the free movement: the player's load rule and the AI's level rate table.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Joystick.h"
#include "game/characters/Movement.h"
#include "engine/paths/PathCreator.h"
#include "game/util/InterfaceHandle.h"

class GameParamData;
namespace Zelvan::Entity::Collectibles::Collectors {
class ICharacterCollectibleHandler;
}
namespace Engine {
class Rigidbody;
class BoxCollider;
}  // namespace Engine

class PathMovementBase : public Zelvan::Actions::Movement::MovementBase, public Zelvan::Core::IAction {
 public:
  enum class PathMovementType { Tramboline = 0, Slider = 1, Ladder = 2 };
  // Animation parameter of each kind.
  static const char* ParameterOf(PathMovementType t);
  // Below this the trampoline's root argument is clamped, so the speed stays finite.
  static constexpr float MinHeightRootArgument = 0.05f;

  // ---- authored
  bool canRotate = true;
  Engine::Vector3 offset;
  Engine::EndOfPathInstruction endPathInstruction = Engine::EndOfPathInstruction::Stop;
  float pathFinishThreshold = 0.1f;
  Engine::Handle<Engine::GameObject> trail;
  float minSpeed = 10.0f;
  float heightFactor = 1.75f;
  float sliderSpeed = 20.0f;
  float ladderSpeed = 1.0f;
  float ladderStartThreshold = 1.0f;
  // The finish of a ladder waits for the "ClimbEdge" clip's end notice at most this long.
  float climbEdgeTimeout = 1.2f;
  // Trigger box added while on a ladder, so the climber still meets triggers.
  Engine::Vector3 ladderTriggerSize{1.0f, 1.8f, 1.0f};

  // ---- state
  PathMovementType pathType = PathMovementType::Tramboline;
  float distanceTravelled = 0.0f;
  bool canMove = true;
  bool isPathFinished = false;
  float finalSpeed = 0.0f;
  float startHeight = 0.0f;
  Engine::Vector3 markedStopPoint;
  bool isLadderStarted = false;

  // Raised when the path has been completed or abandoned.
  Engine::Event<> OnPathFinished;

  // ---- IAction
  Zelvan::Core::ActionType Type() const override { return Zelvan::Core::ActionType::PathFollowMovement; }
  bool Activated() const override { return activated_; }
  void StartAction() override;
  void CancelAction() override;

  void Awake() override;
  void Update() override;

  void SetPath(Engine::PathCreator* path, PathMovementType type);
  Engine::PathCreator* path() const { return path_.get(); }
  // Upright, facing along the path's horizontal direction; where the path runs
  // straight up (a ladder) the character keeps facing as it did.
  static Engine::Quaternion UprightRotation(Engine::Vector3 direction, Engine::Quaternion current);
  void SetOffset(Engine::Vector3 v) { offset = v; }
  void SetMarkedStopPoint(Engine::Vector3 p) { markedStopPoint = p; }
  // Slide: medium impulse; trampoline: heavy. For authored events.
  void MakeHaptic();
  // Whether the last path was completed rather than abandoned.
  bool completed() const { return isPathFinished; }
  bool waitingForClimbEdge() const { return waitingEdge_; }

  virtual bool CanMoveForward() const;
  virtual void ProcessInput() {}
  virtual void PathFinished();

 protected:
  void SwitchMovement(bool onPath);
  float SpeedRule(float speed) const;
  void Abandon();
  void FinishClimbEdge();
  void OnAnimationEnd(const std::string& state);
  void ResetGravity();

  // The carrier's stack and its free movement, looked up once (read every frame).
  void FindNeighbours();
  Zelvan::Utility::InterfaceHandle<Zelvan::Entity::Collectibles::Collectors::ICharacterCollectibleHandler> stack_;
  Engine::Handle<Zelvan::Actions::Movement::CharacterControllerMovementBase> freeMovement_;
  Engine::Handle<Engine::PathCreator> path_;
  Engine::Handle<Engine::CharacterController> movementToDisable;
  Zelvan::Utility::InterfaceHandle<IGravityHolder> gravityHolder;
  Engine::Handle<Engine::Rigidbody> addedRB;
  Engine::Handle<Engine::BoxCollider> addedCollider;
  bool activated_ = false;
  bool waitingEdge_ = false;
  float edgeWaited_ = 0.0f;
};

// The player: the joystick's vertical deflection drives a ladder climb.
class PlayerPathMovement : public PathMovementBase, public Zelvan::Actions::Movement::IInputReceiver {
 public:
  Engine::Handle<Engine::Joystick> joystick;

  bool canUseInputs() const override { return canUseInputs_; }
  void canUseInputs(bool value) override { canUseInputs_ = value; }

  void Start() override;
  void StartAction() override;
  void ProcessInput() override;
  void PathFinished() override;
  // The load rule, after every per-frame update.
  void LateUpdate() override;

 private:
  bool canUseInputs_ = true;
};

// AI climbers: full speed up; held by a rung with no bricks, they climb back down.
class AIPathMovement : public PathMovementBase {
 public:
  void StartAction() override;
  void ProcessInput() override;
  // The level rate, after every per-frame update.
  void LateUpdate() override;

 private:
  static constexpr float kGiveUpHeldSeconds = 1.0f;
  // Out of bricks below a stop point: down to the foot, not back up at 3 units below it.
  bool descending_ = false;
  float heldFor_ = 0.0f;
};

// Scene singleton: the player's speed by the number of bricks carried.
class PlayerPathMovementExtention : public Engine::Behaviour {
 public:
  float SlowSpeedMaxRate = 0.8f;
  int N = 150;
  int N_Start = 10;
  int N_Limit = 70;
  int CurrBlocks = 0;
  float CurrSpeed = 1.0f;
  float DefaultSpeed = 1.0f;

  // The scene's instance; made when the scene has none.
  static PlayerPathMovementExtention* Instance();
  void Awake() override;
  void OnDestroy() override;
  float CalcCurrSpeed(int currBlocks);

 private:
  static inline Engine::Handle<PlayerPathMovementExtention> instance_;
};

// Scene singleton: the AI speed rate of the level from the remote table.
class AIPathMovementExtention : public Engine::Behaviour {
 public:
  struct AISpeedRateInfo {
    int level = 0;
    float speedRate = 1.0f;
  };
  std::vector<AISpeedRateInfo> speeds;
  int currLevel = -1;
  float speedRate = 1.0f;
  // Which GameParamData the list was built from (its serial, see GameParamData).
  long long data = -1;

  static AIPathMovementExtention* Instance();
  void Awake() override;
  void OnDestroy() override;
  // The rate for the saved level number, rebuilding the table when the remote
  // parameters were replaced.
  float SpeedRateFor(int savedLevel);

 private:
  static inline Engine::Handle<AIPathMovementExtention> instance_;
};
