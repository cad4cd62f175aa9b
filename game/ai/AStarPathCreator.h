#pragma once
// A character's path requests on the level's navigation mesh. Paths come back
// straightened (corner to corner) on the main thread, in a later frame than the
// request; a new request replaces one still pending, so only the last is answered.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavTypes.h"

namespace Zelvan::PathFinding {

class AStarPathCreator : public Engine::Behaviour {
 public:
  using PathDelegate = std::function<void(const Engine::PathResult&)>;

  bool drawGizmos = true;

  void Awake() override;
  void OnDestroy() override;

  void CreateABPath(Engine::Vector3 startPoint, Engine::Vector3 endPoint, PathDelegate pathDelegate);
  // Random walks are not used by the game.
  void CreateRandomPath(Engine::Vector3, float /*lenght*/, PathDelegate, Engine::Vector3 /*aim*/) {}
  // Drops a pending request unanswered.
  void CancelPath();
  bool IsPending() const;

  // The points of the last path that was found.
  const std::vector<Engine::Vector3>& lastCompletedVectorPath() const { return lastCompletedVectorPath_; }

 private:
  void OnPathComplete(const Engine::PathResult& result);

  Engine::PathRequesterId requester_;
  PathDelegate pending_;
  std::vector<Engine::Vector3> lastCompletedVectorPath_;
};

// A marker for authoring-time blockers: it removes its object when created.
class AStarBlocker : public Engine::Behaviour {
 public:
  void Awake() override;
};

}  // namespace Zelvan::PathFinding
