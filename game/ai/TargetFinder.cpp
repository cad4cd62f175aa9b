#include "game/ai/TargetFinder.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/components/Physics.h"
#include "game/ai/AIMovement.h"
#include "game/ai/IAStarPathRequester.h"
#include "game/ai/PassableAITargetHolder.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/characters/AnimationController.h"
#include "game/contracts/CollectibleLookup.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/StageProgression.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Utility {

using Engine::Vector3;
using Entity::AITargets::AITarget;
using Entity::AITargets::IAITarget;
using Entity::Collectibles::CollectibleOf;
using Entity::Collectibles::ICollectible;
using Entity::Passables::AIPassableHandler;
using Entity::Passables::ICharacterPassableHandler;

bool TargetFinder::DrawBuild(int count, int total) {
  if (count < 3) return false;
  // The draw from [count, total) is empty once the stack holds them all: build.
  if (count >= total) return true;
  const int r = Engine::Random::Range(count, total);
  return static_cast<float>(r) / static_cast<float>(total) > ReleaseTreshold;
}

Vector3 TargetFinder::ProbeHalfExtents(int attempt) { return _halfExtends * static_cast<float>(3 << attempt); }

void TargetFinder::Awake() {
  if (Save::SaveSystem::NewGame() == 1) {  // the rule-based controller is in charge
    Engine::Runtime::Destroy(this);
    return;
  }
  _characterPassableHandler = GetComponent<Entity::Passables::CharacterPassableHandler>();
  movement_ = GetComponent<Actions::Movement::AIMovement>();
  _targetChangeable = movement_;
  _characterCollectibleHandler = GetComponent<Entity::Collectibles::Collectors::CharacterCollectibleHandler>();
  animationController = GetComponent<Controllers::Playables::AnimationController>();
  _colorSelector = GetComponent<IColorSelector>();
  if (_colorSelector) color_ = _colorSelector->Color();
  _status = Status::Collecting;
  points_.reserve(8);  // a target's few points, without growing in the race
  if (!_targetChangeable)
    Engine::Log::Error("TargetFinder on '" + gameObject()->name() + "' has no AIMovement; it stays");
}

void TargetFinder::OnEnable() {
  if (subscribed_) return;
  subscribed_ = true;
  if (_colorSelector) _colorSelector->OnColorSet().Subscribe(this, &TargetFinder::OnColorSet);
  if (_targetChangeable) _targetChangeable->JobDone().Subscribe(this, &TargetFinder::OnPathDone);
  AIPassableHandler::OnPassableTriggerExit.Subscribe(this, &TargetFinder::OnStageChange);
  Core::GameManager::Playable.Subscribe(this, &TargetFinder::OnPlayable);
}

// Every subscription goes, so a re-enabled finder is told everything once.
void TargetFinder::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (_colorSelector) _colorSelector->OnColorSet().Unsubscribe(this, &TargetFinder::OnColorSet);
  if (_targetChangeable) _targetChangeable->JobDone().Unsubscribe(this, &TargetFinder::OnPathDone);
  AIPassableHandler::OnPassableTriggerExit.Unsubscribe(this, &TargetFinder::OnStageChange);
  Core::GameManager::Playable.Unsubscribe(this, &TargetFinder::OnPlayable);
}

void TargetFinder::OnPlayable() {
  started_ = true;

  stageWalkedOnFrom_ = StageIndex();
  currentTargetIndex_ = 0;
  _active = true;
}

void TargetFinder::OnColorSet(const AtlasPtr& so) {
  if (so) color_ = so->atlasColor;
}

int TargetFinder::StageIndex() const { return _characterPassableHandler ? _characterPassableHandler->StageIndex() : 0; }
int TargetFinder::BallCount() const {
  return _characterCollectibleHandler ? _characterCollectibleHandler->ballCount() : 0;
}

void TargetFinder::Update() {
  deltaTime += Engine::Time::deltaTime();
  clock_ += Engine::Time::deltaTime();
  if (!_targetChangeable) return;
  if (!started_ || RaceOver()) return;  // nothing happens before the level start
  if (_active) {
    if (deltaTime < timeBetweenSearch) return;
    deltaTime = 0;
    timeBetweenSearch = Engine::Random::Range(0.2f, 0.65f);
    if (OnFinalStage() && RunForFinish()) return;
    const int total = Entity::Collectibles::CollectibleSpawnerBase::BallCount();
    if (DrawBuild(BallCount(), total)) {
      _status = Status::Releasing;
      FindTarget(groundLayer);
      return;
    }
    _status = Status::Collecting;
    FindTarget(collectibleLayer);
    // Nothing left to collect (it carries all its stage's bricks, say): build with
    // what it has instead of standing until the draw says so.
    if (_active && !_target.get() && BallCount() > 0) {
      _status = Status::Releasing;
      FindTarget(groundLayer);
    }
    return;
  }
  // Out of bricks on the way over a crossing, short of its last step: collect again.
  const bool touchedLast = _characterCollectibleHandler && _characterCollectibleHandler->IsTouchedLast();
  AITarget* t = _target.get();
  const bool onCrossing = t && t->TargetType() == IAITarget::Type::Passable;
  if (!retreating_ && BallCount() == 0 && !touchedLast && (_status == Status::Releasing || onCrossing)) {
    _targetChangeable->RemovePath();
    // Caught on the crossing's steps: back down them to its approach first, rather
    // than straight for a brick over the crossing's side.
    if (onCrossing && currentTargetIndex_ > 0 && t->TargetPositions(points_) && !OnMesh()) {
      retreating_ = true;
      stallFrom_ = transform()->position();
      stallTimer_ = 0;
      const size_t from = std::min(static_cast<size_t>(currentTargetIndex_), points_.size() - 1);
      _targetChangeable->WalkAlong(points_[from], points_.front());
      return;
    }
    GoIdle();
    return;
  }
  WatchWalk();
}

// Walks the game would otherwise wait on for ever: the target destroyed on the way,
// the path lost without an arrival, the character held against something.
void TargetFinder::WatchWalk() {
  if (hasTarget_ && !forwardWalk_ && !_target.get()) {
    _targetChangeable->RemovePath();
    GoIdle();
    return;
  }
  if (!_targetChangeable->Busy()) {
    lostFor_ += Engine::Time::deltaTime();
    if (lostFor_ >= kLostWalkSeconds) GoIdle();
  } else {
    lostFor_ = 0;
  }
  // Held for the player's revive offer: the walk waits, it is not stuck.
  if (movement_ && movement_->shouldWaitForPlayer) {
    stallTimer_ = 0;
    return;
  }
  const Vector3 p = transform()->position();
  stallTimer_ += Engine::Time::deltaTime();
  if (Vector3::Distance(p, stallFrom_) >= kStallDistance) {
    stallFrom_ = p;
    stallTimer_ = 0;
  } else if (stallTimer_ >= kStallSeconds) {
    _targetChangeable->RemovePath();
    // Held on a crossing's steps on the way to something else: straight back down the
    // crossing to its approach, along the steps, then choose again.
    // Past the crossing, on the stage it leads to, the way back is barred by its gate.
    AITarget* crossing = StageIndex() == lastCrossingStage_ ? lastCrossing_.get() : nullptr;
    if (!retreating_ && crossing && crossing->TargetPositions(points_)) {
      Vector3 off = points_.front() - p;
      off.y = 0;
      if (off.magnitude() < kRetreatReach || OnCrossingSteps(points_.front(), points_.back(), p)) {
        retreating_ = true;
        stallFrom_ = p;
        stallTimer_ = 0;
        _targetChangeable->WalkAlong(points_.back(), points_.front());
        return;
      }
    }
    GoIdle();
  }
}

// Over a crossing's footprint between its approach and its arrival, up off the
// ground below: a long bridge's upper steps lie beyond the retreat reach.
bool TargetFinder::OnCrossingSteps(Vector3 approach, Vector3 arrival, Vector3 p) {
  Vector3 span = arrival - approach, rel = p - approach;
  span.y = rel.y = 0;
  const float length2 = span.sqrMagnitude();
  if (length2 < 1e-4f || p.y < approach.y + 0.3f) return false;
  const float along = Vector3::Dot(rel, span) / length2;
  const float aside = (rel - span * along).magnitude();
  return along > 0 && along < 1.1f && aside < kCrossingHalfWidth;
}

void TargetFinder::GoIdle() {
  retreating_ = false;
  finishLeg_ = 0;
  currentTargetIndex_ = 0;
  _active = true;
  forwardWalk_ = false;
  lostFor_ = 0;
  stallTimer_ = 0;
}

void TargetFinder::OnTriggerEnter(Engine::Collider* other) {
  if (other && other->CompareTag("Bridge")) _status = Status::Releasing;
}

// The level end stops every character; asking for paths after it would only fill
// the log with the points the stopped AI can no longer reach.
bool TargetFinder::RaceOver() {
  if (!started_ || Controllers::Playables::ActionController::active) return false;
  started_ = false;
  _active = false;
  _targetChangeable->RemovePath();
  return true;
}

void TargetFinder::OnStageChange(ICharacterPassableHandler* handler) {
  if (handler != _characterPassableHandler || !_targetChangeable) return;
  if (!started_ || RaceOver()) return;
  // No stage gained: either the crossing's second volume let go of it as well
  // (already walking on), or it backed out of the crossing (down a ladder it could
  // not climb, off a bridge's side), where the few units forward would lead straight
  // back in: it chooses again.
  const int stage = handler->StageIndex();
  if (stage <= stageWalkedOnFrom_) {
    if (forwardWalk_) return;
    _targetChangeable->RemovePath();
    _status = Status::Collecting;
    GoIdle();
    return;
  }
  stageWalkedOnFrom_ = stage;
  // Carried up by another way (a trampoline on the way to a bridge's foot) than the
  // crossing it walks: that target lies on the stage below; walking back to it
  // would run into the back of a gate.
  AITarget* t = _target.get();
  if (t && (t->TargetType() != IAITarget::Type::Passable || currentTargetIndex_ == 0)) {
    _target = nullptr;
    hasTarget_ = false;
  }
  _status = Status::Collecting;
  _active = false;
  forwardWalk_ = true;
  retreating_ = false;
  lostFor_ = 0;
  stallTimer_ = 0;
  stallFrom_ = transform()->position();
  if (OnFinalStage() && RunForFinish()) return;
  _targetChangeable->UpdateTarget(transform()->position() + Vector3(0, 0, 4));
}

bool TargetFinder::OnFinalStage() const {
  const int finalStage = ::Arena::FinalStageIndex();
  return finalStage > 0 && StageIndex() >= finalStage;
}

// On the final stage nothing is left to collect or build: run for the finish, whose
// volume ends the race. The mesh stops short of it (the finish staircase is a
// crossing), so the walk goes on straight from where the path ends; a walk held on
// the way goes idle and the next search runs again.
bool TargetFinder::RunForFinish() {
  Engine::Transform* finish = FinishOfArena();
  if (!finish) return false;
  _status = Status::Collecting;
  _active = false;
  _target = nullptr;
  hasTarget_ = false;
  forwardWalk_ = false;
  retreating_ = false;
  finishLeg_ = 1;
  lostFor_ = 0;
  stallTimer_ = 0;
  stallFrom_ = transform()->position();
  _targetChangeable->UpdateTarget(finish->position());
  return true;
}

// The finish on the chosen arena's final stage (a stage of the arena without
// bricks, so not among the holders); a search of the whole scene would allocate.
Engine::Transform* TargetFinder::FinishOfArena() {
  if (::Arena::_holders.empty()) return nullptr;
  Engine::Component* stage = ::Arena::_holders.back().get();
  Engine::Transform* arena = stage ? stage->transform()->parent() : nullptr;
  if (!arena) return nullptr;
  for (Engine::Transform* s : arena->children())
    if (Engine::Transform* finish = s->Find("Finish"); finish && finish->gameObject()->activeInHierarchy())
      return finish;
  return nullptr;
}

bool TargetFinder::OnMesh() const {
  const Engine::NavMesh& mesh = Engine::NavigationSystem::Get().mesh();
  return !mesh.HasMesh() || mesh.NearestPoint(transform()->position()).has_value();
}

void TargetFinder::OnPathDone() {
  forwardWalk_ = false;
  if (finishLeg_ == 1) {
    if (Engine::Transform* finish = FinishOfArena()) {
      finishLeg_ = 2;
      stallTimer_ = 0;
      stallFrom_ = transform()->position();
      _targetChangeable->WalkStraightTo(finish->position());
      return;
    }
  }
  if (retreating_) {
    GoIdle();
    return;
  }
  AITarget* t = _target.get();
  const bool failed = _targetChangeable && _targetChangeable->LastRequestFailed();
  if (t && t->TargetType() == IAITarget::Type::Collectible) {
    ICollectible* brick = t->GetComponent<ICollectible>();
    if (failed || (brick && brick->OnGround() && brick->CheckAvailable(color_, true))) {
      passedOver_[static_cast<size_t>(nextPassed_)] = {t, clock_ + kPassOverSeconds};
      nextPassed_ = (nextPassed_ + 1) % kPassedOver;
    }
  }
  if (t && !failed && t->Available()) {
    ++currentTargetIndex_;
    if (currentTargetIndex_ != t->PointCount()) {
      WalkTo(currentTargetIndex_);
      return;
    }
  }
  GoIdle();
}

void TargetFinder::SetTarget(AITarget* target, Status status) {
  _status = status;
  finishLeg_ = 0;
  currentTargetIndex_ = 0;
  _active = false;
  _target = target;
  hasTarget_ = target != nullptr;
  if (target) WalkTo(0);
}

void TargetFinder::ResetProps() {
  currentTargetIndex_ = 0;
  _active = true;
}

void TargetFinder::FindTarget(const std::string& layer) {
  AITarget* t = GetTargetTransform(layer);
  _target = t;
  hasTarget_ = t != nullptr;
  if (!t || !t->Available()) {
    if (animationController) animationController->UpdateParamater("Speed", 0.0f);
    currentTargetIndex_ = 0;
    _active = true;
    return;
  }
  if (currentTargetIndex_ >= t->PointCount()) currentTargetIndex_ = 0;
  WalkTo(currentTargetIndex_);
}

void TargetFinder::WalkTo(int index) {
  AITarget* t = _target.get();
  if (!t || !t->TargetPositions(points_) || index >= static_cast<int>(points_.size())) {
    GoIdle();
    return;
  }
  _active = false;
  forwardWalk_ = false;
  retreating_ = false;
  finishLeg_ = 0;
  lostFor_ = 0;
  if (t->TargetType() == IAITarget::Type::Passable) {
    lastCrossing_ = t;
    lastCrossingStage_ = StageIndex();
  }
  stallTimer_ = 0;
  stallFrom_ = transform()->position();
  // Past a crossing's approach the way runs over the crossing itself, which the
  // mesh does not join to the stage beyond: straight on along the line from the
  // approach, so a push aside in the crowd is steered out again. Away from
  // the approach (sent on after stepping off another crossing), go there first, since
  // the straight line would miss the crossing.
  if (t->TargetType() == IAITarget::Type::Passable && index > 0) {
    Vector3 off = points_.front() - transform()->position();
    off.y = 0;
    if (off.magnitude() > kApproachReach) {
      currentTargetIndex_ = 0;
      _targetChangeable->UpdateTarget(points_.front());
      return;
    }
  }
  if (t->TargetType() == IAITarget::Type::Passable && index > 0)
    _targetChangeable->WalkAlong(points_[static_cast<size_t>(index - 1)], points_[static_cast<size_t>(index)]);
  else _targetChangeable->UpdateTarget(points_[static_cast<size_t>(index)]);
}

bool TargetFinder::Suits(Engine::Collider* hit, bool grey, AITarget** target,
                         DataHolders::PassableAITargetHolderBase** holder) const {
  if (holder) {
    *holder = hit->GetComponent<DataHolders::PassableAITargetHolderBase>();
    // Only the ground of the stage the AI is on: from the final stage, which has
    // none, the grown box would otherwise reach a lower stage and send it back.
    return *holder && (*holder)->isActiveAndEnabled() && (*holder)->LeadsFrom(StageIndex());
  }
  ICollectible* brick = CollectibleOf(hit);
  if (!brick || !brick->isActiveAndEnabled()) return false;
  if (grey) {
    // Own bricks knocked grey: still this AI's to take.
    if (!(brick->StartColor() == color_) || !brick->CheckAvailable(color_, true)) return false;
  } else if (!brick->CheckAvailable(color_, false)) {
    return false;
  }
  if (!brick->CheckAvailable(StageIndex())) return false;
  AITarget* t = brick->GetComponent<AITarget>();
  if (!t || t->TargetType() != IAITarget::Type::Collectible || !t->Available() || PassedOver(t)) return false;
  *target = t;
  return true;
}

bool TargetFinder::PassedOver(const AITarget* t) const {
  for (const Passed& p : passedOver_)
    if (p.target.get() == t && clock_ < p.until) return true;
  return false;
}

AITarget* TargetFinder::GetInteractable(int count, bool grey) {
  for (int i = 0; i < count; ++i) {
    AITarget* t = nullptr;
    if (Suits(hits_[static_cast<size_t>(i)], grey, &t, nullptr)) return t;
    DataHolders::PassableAITargetHolderBase* h = nullptr;
    if (Suits(hits_[static_cast<size_t>(i)], grey, nullptr, &h)) return h->GetBestOptionUpToColor(color_);
  }
  return nullptr;
}

AITarget* TargetFinder::GetTargetTransform(const std::string& layer) {
  const bool ground = layer == groundLayer;
  const bool bricks = layer == collectibleLayer;
  const int layerIndex = Engine::LayerMask::NameToLayer(layer);
  if ((!ground && !bricks) || layerIndex < 0) return nullptr;
  const uint32_t mask = 1u << layerIndex;
  const Vector3 centre = transform()->position();
  // Own-coloured bricks first; bricks of this colour knocked grey when none lie anywhere.
  for (int pass = 0; pass < (bricks ? 2 : 1); ++pass) {
    const bool grey = pass == 1;
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
      hitCount_ =
          Engine::Physics::OverlapBoxNonAlloc(centre, ProbeHalfExtents(attempt), hits_, Engine::Quaternion::identity(),
                                              mask, Engine::QueryTriggerInteraction::Collide);
      bool success = false;
      for (int i = 0; i < hitCount_ && !success; ++i) {
        AITarget* t = nullptr;
        DataHolders::PassableAITargetHolderBase* h = nullptr;
        success = ground ? Suits(hits_[static_cast<size_t>(i)], grey, nullptr, &h)
                         : Suits(hits_[static_cast<size_t>(i)], grey, &t, nullptr);
      }
      if (!success) continue;
      CollectionRandomiser::ShuffleArray(
          hits_.data(), static_cast<size_t>(hitCount_),
          Engine::Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
      return GetInteractable(hitCount_, grey);
    }
  }
  return nullptr;
}

std::string TargetFinder::Describe() const {
  const char* what = _active         ? "idle"
                     : forwardWalk_  ? "stepping off a crossing"
                     : finishLeg_    ? "running for the finish"
                                     : "walking";
  std::string s = Engine::Cat(what, ", ", _status == Status::Collecting ? "collecting" : "releasing", ", carrying ",
                              BallCount(), ", stage ", StageIndex(), ", point ", currentTargetIndex_);
  if (AITarget* t = _target.get())
    s += Engine::Cat(" of ", t->TargetType() == IAITarget::Type::Passable ? "crossing '" : "target '",
                     t->gameObject()->name(), "'");
  if (!_targetChangeable) return s;
  const Vector3 to = _targetChangeable->Target();
  s += Engine::Cat(", heading for (", to.x, ", ", to.y, ", ", to.z, ")");
  if (const Engine::PathResult* p = _targetChangeable->path(); p && !p->waypoints.empty()) {
    const int i = movement_ ? std::min<int>(movement_->currentWayPoint(), p->waypoints.size() - 1) : 0;
    const Vector3 w = p->waypoints[static_cast<size_t>(i)];
    s += Engine::Cat(" by waypoint ", i + 1, " of ", p->waypoints.size(), " (", w.x, ", ", w.y, ", ", w.z, ")");
  } else {
    s += _targetChangeable->Busy() ? ", path asked for" : ", no path";
  }
  s += OnMesh() ? ", on the mesh" : ", off the mesh";
  return s;
}

}  // namespace Zelvan::Utility
