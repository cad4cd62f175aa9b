#include "game/ai/AIMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavigationSystem.h"
#include "game/ai/AStarPathCreator.h"
#include "game/ai/ReviveEvents.h"
#include "game/core/SaveSystem.h"

namespace Zelvan::Actions::Movement {

using Engine::Vector3;
using Entity::Environment::LevelEnd::PlayerReviveEvents;

float AIMovement::LevelSpeedAdjustment(int level) {
  if (level <= 2) return -0.01f;
  if (level <= 5) return -0.005f;
  return (static_cast<float>(std::min(level, 100)) - 6.0f) / 100.0f * 0.06f;
}

void AIMovement::Awake() {
  CharacterControllerMovementBase::Awake();
  _seeker = GetComponent<PathFinding::AStarPathCreator>();
  path_.waypoints.reserve(Engine::PathResult::kMaxWaypoints);  // paths replace it all race long
  maxSpeed += LevelSpeedAdjustment(Save::SaveSystem::Level());
}

void AIMovement::OnEnable() {
  PlayerReviveEvents::OnReviveScreen.Subscribe(this, &AIMovement::OnReviveScreen);
  PlayerReviveEvents::OnReturnFromRevive.Subscribe(this, &AIMovement::OnReturnFromRevive);
}

void AIMovement::OnDisable() {
  PlayerReviveEvents::OnReviveScreen.Unsubscribe(this, &AIMovement::OnReviveScreen);
  PlayerReviveEvents::OnReturnFromRevive.Unsubscribe(this, &AIMovement::OnReturnFromRevive);
}

// The pending answer would call back into this component.
void AIMovement::OnDestroy() {
  if (auto* seeker = GetComponent<PathFinding::AStarPathCreator>()) seeker->CancelPath();
  _seeker = nullptr;
}

void AIMovement::UpdateTarget(Vector3 target) {
  currentWayPoint_ = 0;
  hasLane_ = false;
  lastRequestFailed_ = false;
  requestFailed_ = false;  // a failure of the request this one replaces is no news
  target_ = target;
  hasTarget_ = true;
  heading_ = true;
  UpdatePath();
}

void AIMovement::RemovePath() {
  hasPath_ = false;
  hasLane_ = false;
  heading_ = false;
}

void AIMovement::WalkStraightTo(Vector3 target) {
  if (_seeker) _seeker->CancelPath();
  currentWayPoint_ = 0;
  hasLane_ = false;
  target_ = target;
  hasTarget_ = true;
  path_.status = Engine::PathStatus::Ok;
  path_.start = transform()->position();
  path_.end = target;
  path_.waypoints.assign(1, target);
  hasPath_ = true;
  requestFailed_ = false;
  lastRequestFailed_ = false;
}

void AIMovement::WalkAlong(Vector3 from, Vector3 target) {
  WalkStraightTo(target);
  laneFrom_ = from;
  hasLane_ = true;
}

// The point kLaneLookahead ahead of the character's foot on the line, horizontally;
// the target itself once that lies past it.
Vector3 AIMovement::LaneAim(Vector3 from, Vector3 position, Vector3 target) {
  Vector3 lane = target - from, rel = position - from;
  lane.y = rel.y = 0;
  const float length = lane.magnitude();
  if (length < 1e-3f) return target;
  const float ahead = Vector3::Dot(rel, lane) / length + kLaneLookahead;
  if (ahead >= length) return target;
  return from + lane * (std::max(ahead, 0.0f) / length);
}

bool AIMovement::Busy() const { return hasPath_ || requestFailed_ || (_seeker && _seeker->IsPending()); }

void AIMovement::UpdatePath() {
  if (!_seeker) {
    Engine::Log::Error("You should attach AStarPathCreator component if you want to use AStarPathfinding.");
    return;
  }
  // Off the mesh (on a crossing's steps, or knocked over an edge) no path can start:
  // head straight for the target until the mesh is underfoot again.
  const Engine::NavMesh& mesh = Engine::NavigationSystem::Get().mesh();
  if (mesh.HasMesh() && !mesh.NearestPoint(transform()->position())) {
    _seeker->CancelPath();
    path_.status = Engine::PathStatus::Ok;
    path_.start = transform()->position();
    path_.end = target_;
    path_.waypoints.assign(1, target_);
    hasPath_ = true;
    currentWayPoint_ = 0;
    return;
  }
  _seeker->CreateABPath(transform()->position(), target_, [this](const Engine::PathResult& p) { OnPathComplete(p); });
}

void AIMovement::OnPathComplete(const Engine::PathResult& p) {
  hasPath_ = false;  // the old path is given up either way
  if (p.error()) {
    // The navigation log line has said why; this one says who.
    if (FirstFailure(p.end)) Engine::Log::Error(Engine::Cat("True astar error for '", gameObject()->name(), "'"));
    lastRequestFailed_ = true;
    // Nothing would ever raise OnJobDone for this request: the next frame reports
    // it as done, so the controller chooses again instead of waiting for good.
    requestFailed_ = true;
    return;
  }
  path_.status = p.status;
  path_.start = p.start;
  path_.end = p.end;
  path_.waypoints.assign(p.waypoints.begin(), p.waypoints.end());
  hasPath_ = true;
  hasLane_ = false;
  requestFailed_ = false;
  lastRequestFailed_ = false;
  currentWayPoint_ = 0;
}

bool AIMovement::FirstFailure(Vector3 at) {
  for (int i = 0; i < loggedCount_; ++i)
    if (Vector3::Distance(loggedFailures_[static_cast<size_t>(i)], at) < 0.01f) return false;
  loggedFailures_[static_cast<size_t>(nextLogged_)] = at;
  nextLogged_ = (nextLogged_ + 1) % kLoggedFailures;
  if (loggedCount_ < kLoggedFailures) ++loggedCount_;
  return true;
}

void AIMovement::Finish() {
  hasPath_ = false;
  heading_ = false;
  OnJobDone.Raise();
}

void AIMovement::CalculateMovement() {
  // The hold keeps the path and the waypoint index as they are.
  if (shouldWaitForPlayer) {
    MoveTo(Vector3::zero());
    return;
  }
  if (requestFailed_) {
    requestFailed_ = false;
    heading_ = false;
    MoveTo(Vector3::zero());
    OnJobDone.Raise();
    return;
  }
  if (!hasPath_) {
    MoveTo(Vector3::zero());
    return;
  }
  if (path_.waypoints.empty()) {  // nothing to walk: already there
    Finish();
    return;
  }
  const Vector3 position = transform()->position();
  const Vector3 w = path_.waypoints[static_cast<size_t>(std::min<int>(currentWayPoint_, path_.waypoints.size() - 1))];
  const Vector3 d = w - position;
  if (Engine::Vector2(d.x, d.z).magnitude() < NextWaypointDistance) {
    ++currentWayPoint_;
    if (currentWayPoint_ >= static_cast<int>(path_.waypoints.size())) {
      Finish();
      return;
    }
  }
  // Each leg keeps to its line on the mesh too: shoved by another character at a
  // stage's edge, it steers back rather than walking the shoved line over the edge.
  const int leg = std::min<int>(currentWayPoint_, path_.waypoints.size() - 1);
  const Vector3 from = hasLane_ ? laneFrom_ : leg > 0 ? path_.waypoints[static_cast<size_t>(leg - 1)] : path_.start;
  const Vector3 aim = LaneAim(from, position, w);
  MoveTo((Vector3(aim.x, position.y, aim.z) - position).normalized());
}

void AIMovement::MoveTo(Vector3 direction) {
  const float t = Engine::Mathf::Clamp01(Engine::Time::deltaTime() * kSmoothingPerSecond);
  const Vector3 s = direction + (oldInput - direction) * t;
  oldInput = s;
  CharacterControllerMovementBase::MoveTo(shouldWaitForPlayer ? Vector3::zero() : s);
}

// Blends the normalised direction into the forward; a blend that cancels out (the
// direction opposite to the forward) keeps the old forward instead of a zero one.
void AIMovement::Rotate(Vector3 direction) {
  const Vector3 to = Vector3(direction.x, 0, direction.z).normalized();
  if (to == Vector3::zero()) return;
  Vector3 forward = transform()->forward();
  forward.y = 0;
  forward = forward.normalized();
  const float k = Engine::Mathf::Clamp01(transformInterpolater.quaternionLerpCoefficient);
  const Vector3 blended = forward + (to - forward) * k;
  if (blended.sqrMagnitude() < 1e-6f) return;
  transformInterpolater.oldQuaternion = transform()->rotation();
  transform()->SetRotation(Engine::Quaternion::LookRotation(blended, Vector3::up()));
}

}  // namespace Zelvan::Actions::Movement
