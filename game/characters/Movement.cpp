/*
 * Turns a wanted direction into capsule movement. Update fades the knock-back, then calls
 * CalculateMovement, the hook through which a subclass is expected to reach MoveTo; MoveTo joins
 * walking, fall speed and knock-back into one Move and turns the character. Activation gates only
 * the walking part, so an inactive character still falls and is still pushed.
 */
#include "game/characters/Movement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/characters/AnimationController.h"

namespace Zelvan::Actions::Movement {

using Engine::Quaternion;
using Engine::Vector3;

void MovementBase::Awake() {
  transformInterpolater.oldVector = Vector3::zero();
  // Starts at the present facing, so the first turn blends from there.
  transformInterpolater.oldQuaternion = transform()->rotation();
  _animationController = GetComponent<Controllers::Playables::AnimationController>();
}

void CharacterControllerMovementBase::Awake() {
  MovementBase::Awake();
  movementComponent_ = GetComponent<Engine::CharacterController>();
  type_ = Core::ActionType::FreeMovement;
}

void CharacterControllerMovementBase::StartAction() {
  activated_ = true;
  EnableMovementComponent();
}

void CharacterControllerMovementBase::EnableMovementComponent() {
  if (movementComponent_) movementComponent_->SetEnabled(true);
}

// An impact never pushes downwards.
void CharacterControllerMovementBase::AddImpact(Vector3 dir, float force) {
  // Only the direction of dir counts. With force 10, straight down (0,-1,0) adds (0,10,0);
  // repeated impacts add up.
  Vector3 d = dir.normalized();
  if (d.y < 0) d.y = -d.y;
  impact += d * force;
}

// Per frame: decay the knock-back, move, then prepare gravity for the next frame.
void CharacterControllerMovementBase::Update() {
  float dt = Engine::Time::deltaTime();
  impact = Vector3::Lerp(impact, Vector3::zero(), dt);
  CalculateMovement();
  // On the ground the fall speed fades instead of dropping to zero: at dt 0.02 a fifth goes, so -5
  // becomes -4. In the air the same frame adds -0.5.
  if (movementComponent_ && movementComponent_->isGrounded())
    _gravityHolder.gravityCoefficient = Engine::Mathf::Lerp(_gravityHolder.gravityCoefficient, 0.0f, dt * 10.0f);
  else _gravityHolder.gravityCoefficient += DataHolders::GravityHolder::Gravity * dt;
}

void CharacterControllerMovementBase::MoveTo(Vector3 data) {
  float dt = Engine::Time::deltaTime();
  Vector3 d = data.normalized();  // any deflection moves at full speed
  // maxSpeed is per 1/60 s, hence the 60: 0.1 with both multipliers at 1 and dt 0.02 gives 0.12
  // for this frame.
  Vector3 v = d * (speedMultiplier * speedMultiAdditiong * maxSpeed * dt * 60.0f);
  Vector3 w = Vector3::Lerp(transformInterpolater.oldVector, v, transformInterpolater.vectorLerpCoefficient);
  if (!activated_) w = Vector3::zero();
  bool moving = w != Vector3::zero();
  if (_animationController) _animationController->UpdateParamater("Speed", moving ? 100.0f : 0.0f);
  // Fading alone would never quite reach zero. Lengths below about 3.46 are dropped, so an impact
  // of force 3 on a character at rest moves nothing.
  if (impact != Vector3::zero() && impact.sqrMagnitude() < kImpactCutSqr) impact = Vector3::zero();
  // w is already a distance for this frame, while fall speed and impact are per second and still
  // need dt.
  if (movementComponent_ && movementComponent_->enabled())
    movementComponent_->Move(w + Vector3(0, _gravityHolder.gravityCoefficient * dt, 0) + impact * dt);
  if (moving) Rotate(v);
}

void CharacterControllerMovementBase::Rotate(Vector3 data) {
  // Dropping y keeps the character upright on slopes.
  Quaternion target = Quaternion::LookRotation(Vector3(data.x, 0, data.z), Vector3::up());
  Quaternion previous = transformInterpolater.oldQuaternion;
  Quaternion next = Utility::QuaternionLerp(previous, target,
                                            Engine::Mathf::Clamp01(transformInterpolater.quaternionLerpCoefficient));
  transformInterpolater.oldQuaternion = transform()->rotation();
  transform()->SetRotation(next);
}

void CharacterControllerMovementBase::SpeedOnBridge(Engine::Collider*, bool inBridge) {
  // Leaving a bridge sets the multiplier to 1, whatever it was before entering.
  if (isCTest) speedMultiplier = inBridge ? 1.75f : 1.0f;
}

}  // namespace Zelvan::Actions::Movement
