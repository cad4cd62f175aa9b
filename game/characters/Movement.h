/*
 * Splits movement into small interfaces and two layers of base class. MovementBase holds the speed
 * settings, the smoothing state and the animation link that free and path movement share;
 * CharacterControllerMovementBase adds the capsule, gravity and knock-back and can be started and
 * cancelled as an action. Other components can reach a mover through one narrow interface, as path
 * movement does to clear its fall speed.
 */
#pragma once
// Free movement of a character: a capsule controller moved each frame by the wanted
// displacement, a vertical velocity under gravity and a decaying knock-back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/components/CharacterController.h"
#include "game/core/Actions.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Controllers::Playables {
class AnimationController;
}

// Lets path movement zero the fall speed of whatever mover sits on the same object without knowing
// its class.
class IGravityHolder {
 public:
  virtual ~IGravityHolder() = default;
  virtual void SetGravityToZero() = 0;
};

namespace Zelvan::DataHolders {

struct GravityHolder {
  static constexpr float Gravity = -25.0f;  // distance per second squared
  float gravityCoefficient = 0.0f;          // vertical velocity, distance per second
};

}  // namespace Zelvan::DataHolders

namespace Zelvan::Actions::Movement {

template <class TVector, class TComponent>
class IMover {
 public:
  virtual ~IMover() = default;
  virtual TComponent* MovementComponent() const = 0;
  virtual void MoveTo(TVector data) = 0;
};

class IForcable {
 public:
  virtual ~IForcable() = default;
  virtual void AddImpact(Engine::Vector3 dir, float force) = 0;
};

class IInputReceiver {
 public:
  virtual ~IInputReceiver() = default;
  virtual bool canUseInputs() const = 0;
  virtual void canUseInputs(bool value) = 0;
};

class IComplexMover {
 public:
  virtual ~IComplexMover() = default;
  virtual void CalculateMovement() = 0;
};

class MovementBase : public Engine::Behaviour {
 public:
  // PathMovementBase reads this same field as distance per second, as the upper limit of its
  // speed, so the two kinds of mover need values of different scale.
  float maxSpeed = 0.1f;  // distance per 1/60 s
  float speedMultiplier = 1.0f;
  DataHolders::TransformInterpolater transformInterpolater;
  // A second factor, multiplied and not added. The path movement components overwrite it on the
  // free movement from LateUpdate with the load or level rate, which leaves speedMultiplier free
  // for other uses.
  float speedMultiAdditiong = 1.0f;

  float SpeedMultiplier() const { return speedMultiplier * speedMultiAdditiong; }
  void SetSpeedMultiplier(float value) {
    if (speedMultiplier != value) speedMultiplier = value;
  }
  Controllers::Playables::AnimationController* animationController() const { return _animationController; }

  void Awake() override;

 protected:
  // Null until Awake has run, and after it when the object has no such component, so users test it
  // first.
  Controllers::Playables::AnimationController* _animationController = nullptr;
};

class CharacterControllerMovementBase : public MovementBase,
                                        public Core::IAction,
                                        public IMover<Engine::Vector3, Engine::CharacterController>,
                                        public IForcable,
                                        public IComplexMover,
                                        public IGravityHolder {
 public:
  static constexpr float kImpactCutSqr = 12.0f;
  // Knock-back velocity in distance per second; it fades in Update and is cut to zero in MoveTo.
  Engine::Vector3 impact;
  bool isCTest = false;

  void Awake() override;
  Engine::CharacterController* MovementComponent() const override { return movementComponent_; }
  Core::ActionType Type() const override { return type_; }
  bool Activated() const override { return activated_; }
  // Leaves the capsule enabled, so gravity and knock-back go on; only the walking part stops.
  void CancelAction() override { activated_ = false; }
  void AddImpact(Engine::Vector3 dir, float force) override;
  void SetGravityToZero() override { _gravityHolder.gravityCoefficient = 0.0f; }
  // Empty here, so Update moves nothing until a subclass overrides this and calls MoveTo.
  void CalculateMovement() override {}
  void Update() override;
  void MoveTo(Engine::Vector3 data) override;
  virtual void Rotate(Engine::Vector3 data);
  void StartAction() override;
  virtual void EnableMovementComponent();
  // Bridge test switch: faster on bridges.
  virtual void SpeedOnBridge(Engine::Collider* other, bool inBridge);

  float verticalVelocity() const { return _gravityHolder.gravityCoefficient; }

 protected:
  DataHolders::GravityHolder _gravityHolder;
  Engine::CharacterController* movementComponent_ = nullptr;
  Core::ActionType type_ = Core::ActionType::FreeMovement;
  bool activated_ = false;
};

}  // namespace Zelvan::Actions::Movement
