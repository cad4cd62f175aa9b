/*
 * Carries a character along a path and sets the speed rates of its free movement. SetPath must
 * come before StartAction, which swaps the capsule for path control; Update then advances a
 * distance, places the character there and ends in PathFinished or Abandon. Both lead to
 * OnPathFinished, for a finished ladder only after the edge climb, and CancelAction hands control
 * back. Separately, the player and AI LateUpdate methods ask two scene singletons for a rate and
 * write it to the free movement.
 */
#include "game/characters/PathMovement.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Rigidbody.h"
#include "game/contracts/ICharacterCollectibleHandler.h"
#include "game/characters/AnimationController.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"
#include "game/ui/UIManager.h"

using Engine::Vector3;

namespace {
bool InBonusScene() { return Zelvan::SceneManagement::LevelLoader::IsBonusScene(); }
}  // namespace

// Starting and cancelling both use this name, so pathType must not change in between, or the old
// parameter stays on.
const char* PathMovementBase::ParameterOf(PathMovementType t) {
  switch (t) {
    case PathMovementType::Tramboline: return "Fall";
    case PathMovementType::Slider: return "Slide";
    case PathMovementType::Ladder: return "Climb";
  }
  return "Fall";
}

void PathMovementBase::Awake() {
  MovementBase::Awake();
  movementToDisable = GetComponent<Engine::CharacterController>();
  gravityHolder = GetComponent<IGravityHolder>();
  if (auto* ac = animationController()) ac->OnAnimationEnd.Subscribe(this, &PathMovementBase::OnAnimationEnd);
}

// Runs on use and not in Awake, and looks again as long as a neighbour has not been found.
void PathMovementBase::FindNeighbours() {
  if (!stack_) stack_ = GetComponent<Zelvan::Entity::Collectibles::Collectors::ICharacterCollectibleHandler>();
  if (!freeMovement_) freeMovement_ = GetComponent<Zelvan::Actions::Movement::CharacterControllerMovementBase>();
}

void PathMovementBase::SetPath(Engine::PathCreator* path, PathMovementType type) {
  path_ = path;
  pathType = type;
}

void PathMovementBase::ResetGravity() {
  if (IGravityHolder* g = gravityHolder.get()) g->SetGravityToZero();
}

void PathMovementBase::StartAction() {
  distanceTravelled = 0.0f;
  isPathFinished = false;
  isLadderStarted = false;
  waitingEdge_ = false;
  // A stop point from an earlier ladder never carries over.
  markedStopPoint = Vector3::zero();
  activated_ = true;
  if (auto* ac = animationController()) {
    ac->CallAnimation("ClimbEdge", false);
    ac->CallAnimation(ParameterOf(pathType), true);
  }
  // Taken before the first step along the path, because SpeedRule measures the trampoline's height
  // gain from here.
  startHeight = transform()->position().y;
  SwitchMovement(true);
  if (Engine::GameObject* t = trail.get()) t->SetActive(true);
  ResetGravity();
}

// Raises no event and leaves isPathFinished alone, so completed() still tells how the path ended.
void PathMovementBase::CancelAction() {
  activated_ = false;
  // A late clip notice after a cancel then finds no wait to finish.
  waitingEdge_ = false;
  markedStopPoint = Vector3::zero();
  if (auto* ac = animationController()) {
    ac->CallAnimation("ClimbEdge", false);
    ac->CallAnimation(ParameterOf(pathType), false);
  }
  SwitchMovement(false);
  if (Engine::GameObject* t = trail.get()) t->SetActive(false);
  // Clears fall speed that the free movement's own Update may have gathered during the path, so
  // the character does not drop with it.
  ResetGravity();
}

void PathMovementBase::SwitchMovement(bool onPath) {
  if (Engine::CharacterController* cc = movementToDisable.get()) cc->SetEnabled(!onPath);
  if (onPath && pathType == PathMovementType::Ladder) {
    // The handle checks keep a second start without a cancel from adding a second body or box.
    if (!addedRB) {
      Engine::Rigidbody* rb = gameObject()->AddComponent<Engine::Rigidbody>();
      // Kinematic and without gravity, the body never moves the climber; the path alone does.
      rb->SetKinematic(true);
      rb->SetUseGravity(false);
      addedRB = rb;
    }
    if (!addedCollider) {
      auto* box = gameObject()->AddComponent<Engine::BoxCollider>();
      box->isTrigger = true;
      box->size = ladderTriggerSize;
      // One unit up: with the default height of 1.8 the box spans 0.1 to 1.9 above the object's
      // origin.
      box->center = Vector3::up();
      box->Rebuild();
      addedCollider = box;
    }
  } else if (!onPath) {
    // Removal does not look at pathType, so the parts go even if another path type has been set
    // since.
    if (Engine::BoxCollider* box = addedCollider.get()) Engine::Runtime::DestroyImmediate(box);
    if (Engine::Rigidbody* rb = addedRB.get()) Engine::Runtime::DestroyImmediate(rb);
    addedCollider = nullptr;
    addedRB = nullptr;
  }
}

// The trampoline slows with height: with heightFactor 1.75, a point 6 above the start gives 7 /
// 1.75 = 4, whose root 2 halves the speed.
float PathMovementBase::SpeedRule(float speed) const {
  if (pathType == PathMovementType::Tramboline) {
    float arg = (transform()->position().y - startHeight + 1.0f) / heightFactor;
    // Written as a negated comparison so that NaN, from a zero heightFactor for example, also ends
    // up at the minimum.
    if (!(arg > MinHeightRootArgument)) arg = MinHeightRootArgument;
    speed /= std::sqrt(arg);
  }
  // The limits come after the multipliers, so a low rate cannot push the result below minSpeed.
  return Engine::Mathf::Clamp(speed * speedMultiplier * speedMultiAdditiong, minSpeed, maxSpeed);
}

// Hot path: no allocation.
void PathMovementBase::Update() {
  // At the top of a ladder the character stands still until the clip notice or the timeout ends
  // the wait.
  if (waitingEdge_) {
    edgeWaited_ += Engine::Time::deltaTime();
    if (edgeWaited_ >= climbEdgeTimeout) FinishClimbEdge();
    return;
  }
  Engine::PathCreator* path = path_.get();
  if (!activated_ || !path || isPathFinished) return;
  float base = pathType == PathMovementType::Tramboline ? maxSpeed
               : pathType == PathMovementType::Slider   ? sliderSpeed
                                                        : ladderSpeed;
  finalSpeed = SpeedRule(base);
  // Must follow SpeedRule: input may scale or reverse the speed, and the lower limit would turn a
  // downward speed back into an upward one.
  if (pathType == PathMovementType::Ladder) ProcessInput();
  float length = path->length();
  float dt = Engine::Time::deltaTime();
  // Every forward speed, however small, asks the stop point; only ladders have one.
  bool mayGoOn = pathType != PathMovementType::Ladder || CanMoveForward();
  // Downward movement skips the stop point, so a held climber can always back off.
  if (finalSpeed < 0.0f || (finalSpeed > 0.0f && mayGoOn)) distanceTravelled += finalSpeed * dt;
  distanceTravelled = Engine::Mathf::Clamp(distanceTravelled, 0.0f, length);
  if (canMove) transform()->SetPosition(path->GetPointAtDistance(distanceTravelled, endPathInstruction) + offset);
  if (canRotate)
    transform()->SetRotation(
        UprightRotation(path->GetDirectionAtDistance(distanceTravelled, endPathInstruction), transform()->rotation()));
  // With the default threshold a path of length 20 ends at 19.9. isPathFinished then keeps Update
  // idle until the next StartAction.
  if (distanceTravelled >= length - pathFinishThreshold) {
    PathFinished();
    return;
  }
  if (pathType != PathMovementType::Ladder) return;
  // Each climb begins at distance 0, so being near the foot is no reason to leave until the
  // climber has been past this threshold or moves down.
  if (distanceTravelled > ladderStartThreshold) isLadderStarted = true;
  // Back at the foot: a climb that had started, or a climber moving down, leaves.
  if (distanceTravelled < 0.1f && (isLadderStarted || finalSpeed < 0.0f)) Abandon();
}

Engine::Quaternion PathMovementBase::UprightRotation(Vector3 direction, Engine::Quaternion current) {
  direction.y = 0;
  // A horizontal part shorter than 0.01 counts as vertical, which avoids turning towards a
  // direction that is almost zero.
  if (direction.sqrMagnitude() < 1e-4f) return current;
  return Engine::Quaternion::LookRotation(direction.normalized(), Vector3::up());
}

bool PathMovementBase::CanMoveForward() const {
  // Zero stands for no mark, so a stop point exactly at the world origin cannot be set.
  if (markedStopPoint == Vector3::zero()) return true;
  // Only height counts, on both sides: with a mark at 10, a climber at 7.5 is held and one at 7
  // may go on.
  return std::fabs(transform()->position().y - markedStopPoint.y) >= 3.0f;
}

// Leaves isPathFinished false, so completed() tells this from a real finish. The action stays
// active until a listener calls CancelAction.
void PathMovementBase::Abandon() {
  if (auto* ac = animationController()) ac->CallAnimation("Climb", false);
  OnPathFinished.Raise();
}

void PathMovementBase::PathFinished() {
  isPathFinished = true;
  if (pathType == PathMovementType::Ladder) {
    if (auto* ac = animationController()) {
      ac->CallAnimation("Climb", false);
      ac->CallAnimation("ClimbEdge", true);
    }
    // The ladder's event is held back; FinishClimbEdge raises it.
    waitingEdge_ = true;
    edgeWaited_ = 0.0f;
    return;
  }
  OnPathFinished.Raise();
}

void PathMovementBase::OnAnimationEnd(const std::string& state) {
  if (waitingEdge_ && state == "ClimbEdge") FinishClimbEdge();
}

// Fires once: the wait ends whether the notice came or the time ran out.
void PathMovementBase::FinishClimbEdge() {
  if (!waitingEdge_) return;
  // Cleared before the event goes out, so a listener that starts or cancels an action finds no
  // pending wait.
  waitingEdge_ = false;
  if (auto* ac = animationController()) ac->CallAnimation("ClimbEdge", false);
  OnPathFinished.Raise();
}

void PathMovementBase::MakeHaptic() {
  if (pathType == PathMovementType::Slider) Zelvan::Fx::Taptic::Medium();
  else if (pathType == PathMovementType::Tramboline) Zelvan::Fx::Taptic::Heavy();
}

// ---- player ---------------------------------------------------------------------

void PlayerPathMovement::Start() {
  // An authored joystick is kept. Otherwise the search starts at the parent of the UI manager, so
  // it covers the manager's siblings too.
  if (joystick) return;
  if (UIManager* ui = UIManager::instance())
    if (Engine::Transform* parent = ui->transform()->parent())
      joystick = parent->gameObject()->GetComponentInChildren<Engine::Joystick>();
}

void PlayerPathMovement::StartAction() {
  // Every path is the player's to drive again, down as well as up.
  canUseInputs_ = true;
  // Second chance, across the whole scene, if Start found none.
  if (!joystick) joystick = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
  PathMovementBase::StartAction();
}

void PlayerPathMovement::ProcessInput() {
  // With inputs off the speed stays as SpeedRule set it, which is upward and not a stop.
  if (!canUseInputs_) return;
  Engine::Joystick* j = joystick.get();
  // Half deflection downwards turns 10 into -5; without a joystick the climber stands still.
  finalSpeed *= j ? j->Vertical() : 0.0f;
}

void PlayerPathMovement::PathFinished() {
  PathMovementBase::PathFinished();
  canUseInputs_ = false;
}

void PlayerPathMovement::LateUpdate() {
  GameParamData& param = Zelvan::Core::GameManager::gameParam();
  // Returning here writes nothing, so the last rate stays in force on the free movement.
  if (!param.speedSlowEnable() || InBonusScene()) return;
  FindNeighbours();
  auto* stack = stack_.get();
  // A character without a stack counts as carrying nothing.
  float rate = PlayerPathMovementExtention::Instance()->CalcCurrSpeed(stack ? stack->ballCount() : 0);
  param.playerSpeedRate = rate;
  if (auto* free = freeMovement_.get()) free->speedMultiAdditiong = rate;
}

// ---- AI -------------------------------------------------------------------------

void AIPathMovement::StartAction() {
  descending_ = false;
  heldFor_ = 0.0f;
  PathMovementBase::StartAction();
}

void AIPathMovement::ProcessInput() {
  if (descending_) {
    // Update computes a fresh positive speed each frame, so this gives a steady descent and does
    // not flip back and forth.
    finalSpeed = -finalSpeed;
    return;
  }
  if (CanMoveForward()) {
    // Only an unbroken hold counts towards giving up.
    heldFor_ = 0.0f;
    return;
  }
  FindNeighbours();
  auto* stack = stack_.get();
  // Held at a stop point with bricks that no rung takes is as hopeless as none.
  heldFor_ += Engine::Time::deltaTime();
  // Without bricks the climber turns round in the first held frame; with bricks it waits a full
  // second. descending_ then lasts until the next StartAction.
  if (!stack || stack->ballCount() == 0 || heldFor_ >= kGiveUpHeldSeconds) {
    descending_ = true;
    finalSpeed = -finalSpeed;
  }
}

void AIPathMovement::LateUpdate() {
  if (InBonusScene()) return;
  float rate = AIPathMovementExtention::Instance()->SpeedRateFor(Zelvan::Save::SaveSystem::Level());
  Zelvan::Core::GameManager::gameParam().aiSpeedRate = rate;
  FindNeighbours();
  if (auto* free = freeMovement_.get()) free->speedMultiAdditiong = rate;
}

// ---- the two scene singletons ----------------------------------------------------

template <class T>
static T* SceneInstance(Engine::Handle<T>& instance, const char* name) {
  // Callers may ask before the component's own Awake has claimed the handle, so the scene is
  // searched before a new object is made.
  if (!instance) instance = Engine::Runtime::FindObjectOfType<T>();
  if (!instance) instance = Engine::GameObject::Create(name)->AddComponent<T>();
  return instance.get();
}

// The first instance to claim the handle keeps it; a later one destroys its whole game object,
// including other components on it.
template <class T>
static void ClaimInstance(Engine::Handle<T>& instance, T* self) {
  if (instance && instance.get() != self) {
    Engine::Runtime::Destroy(self->gameObject());
    return;
  }
  instance = self;
}

PlayerPathMovementExtention* PlayerPathMovementExtention::Instance() {
  return SceneInstance(instance_, "PlayerPathMovementExtention");
}
void PlayerPathMovementExtention::Awake() { ClaimInstance(instance_, this); }
void PlayerPathMovementExtention::OnDestroy() {
  // A destroyed duplicate must not clear the handle of the instance in use.
  if (instance_.get() == this) instance_ = nullptr;
}

float PlayerPathMovementExtention::CalcCurrSpeed(int currBlocks) {
  CurrBlocks = currBlocks;
  DefaultSpeed = 1.0f;
  // Before the first level the last computed speed is returned, which is 1 at the start.
  if (Zelvan::Save::SaveSystem::Level() <= 0) return CurrSpeed;
  // Halves round to the even neighbour, as the default rounding mode does.
  int a = static_cast<int>(std::nearbyint(static_cast<float>(N_Limit - N_Start) / SlowSpeedMaxRate));
  if (N < a) N = a;
  // With the defaults 40 bricks give 1 - 30/150 = 0.8; from 70 upwards the speed stays at 0.6.
  if (currBlocks > N_Start)
    CurrSpeed =
        DefaultSpeed * (1.0f - static_cast<float>(std::min(currBlocks, N_Limit) - N_Start) / static_cast<float>(N));
  else CurrSpeed = DefaultSpeed;
  return CurrSpeed;
}

AIPathMovementExtention* AIPathMovementExtention::Instance() {
  return SceneInstance(instance_, "AIPathMovementExtention");
}
void AIPathMovementExtention::Awake() { ClaimInstance(instance_, this); }
void AIPathMovementExtention::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

float AIPathMovementExtention::SpeedRateFor(int savedLevel) {
  const GameParamData& param = Zelvan::Core::GameManager::gameParam();
  // The serial changes when the parameters are replaced, so the table is copied only then and not
  // every frame.
  if (data != param.serial()) {
    speeds.clear();
    for (const auto& [level, rate] : param.aiSpeeds()) speeds.push_back({level, rate});
    data = param.serial();
    currLevel = -1;  // the cached rate belongs to the old table
  }
  // Table levels are one above the saved number: saved level 4 reads the entry for 5. The rate is
  // kept until either changes.
  if (currLevel == savedLevel + 1) return speedRate;
  currLevel = savedLevel + 1;
  speedRate = 1.0f;
  // A level without an entry keeps rate 1, and if one is listed twice the last entry wins.
  for (const AISpeedRateInfo& s : speeds)
    if (s.level == currLevel) speedRate = s.speedRate;
  return speedRate;
}
