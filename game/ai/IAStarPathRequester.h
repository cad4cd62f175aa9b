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
  // Walks straight at target, without asking the mesh: the last leg over a crossing,
  // whose far end the mesh does not join to this side.
  virtual void WalkStraightTo(Engine::Vector3 target) { UpdateTarget(target); }
  // The same walk held to the line from `from` to `target`: pushed aside on the way
  // (in the crowd at a crossing's foot), it steers back onto the line rather than
  // running beside it over the crossing's edge.
  virtual void WalkAlong(Engine::Vector3 from, Engine::Vector3 target) {
    (void)from;
    WalkStraightTo(target);
  }
  // Following a path or waiting for one.
  virtual bool Busy() const { return path() != nullptr; }
  // The last request found no path (its OnJobDone follows in the next frame).
  virtual bool LastRequestFailed() const { return false; }
};

}  // namespace Zelvan::PathFinding
