#pragma once
// What an AI controller asks of a character that walks planned paths.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/nav/NavTypes.h"

namespace Zelvan::PathFinding {

class IAStarPathRequester {
 public:
  virtual ~IAStarPathRequester() = default;
  // Raised when the last waypoint of the current path is reached.
  virtual Engine::Event<>& JobDone() = 0;
  virtual void UpdateTarget(Engine::Vector3 target) = 0;
  virtual void GoRandom(Engine::Vector2 randomAim) = 0;
  virtual void RemovePath() = 0;
  // The path being followed, or null.
  virtual const Engine::PathResult* path() const = 0;
  virtual Engine::Vector3 Target() const = 0;
};

}  // namespace Zelvan::PathFinding
