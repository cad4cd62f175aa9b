/*
 * Connects one character to the navigation system through a requester made in Awake and released
 * in OnDestroy. A request stores the caller's delegate, and the system's answer comes back through
 * OnPathComplete, which passes it on once.
 */
#include "game/ai/AStarPathCreator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavigationSystem.h"

namespace Zelvan::PathFinding {

void AStarPathCreator::Awake() {
  lastCompletedVectorPath_.reserve(Engine::PathResult::kMaxWaypoints);
  // The callback captures this, so the requester must not outlive the component; OnDestroy gives
  // it back.
  requester_ =
      Engine::NavigationSystem::Get().CreateRequester([this](const Engine::PathResult& r) { OnPathComplete(r); });
}

void AStarPathCreator::OnDestroy() {
  Engine::NavigationSystem::Get().DestroyRequester(requester_);
  requester_ = {};
  pending_ = nullptr;
}

void AStarPathCreator::CreateABPath(Engine::Vector3 startPoint, Engine::Vector3 endPoint, PathDelegate pathDelegate) {
  // Overwriting the delegate drops the earlier caller's answer.
  pending_ = std::move(pathDelegate);
  Engine::NavigationSystem::Get().RequestPath(requester_, startPoint, endPoint);
}

void AStarPathCreator::CancelPath() {
  Engine::NavigationSystem::Get().CancelPath(requester_);
  pending_ = nullptr;
}

bool AStarPathCreator::IsPending() const { return Engine::NavigationSystem::Get().IsPending(requester_); }

void AStarPathCreator::OnPathComplete(const Engine::PathResult& result) {
  if (result.ok()) lastCompletedVectorPath_.assign(result.waypoints.begin(), result.waypoints.end());
  // The delegate may ask again, which replaces pending_: call a moved-out copy.
  PathDelegate done = std::move(pending_);
  // A moved-from std::function has an unspecified value, so it is cleared explicitly, and before
  // the call, so that a new request made inside done survives.
  pending_ = nullptr;
  if (done) done(result);
}

void AStarBlocker::Awake() { Engine::Runtime::Destroy(gameObject()); }

}  // namespace Zelvan::PathFinding
