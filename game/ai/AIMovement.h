#pragma once
// The AI's movement component: it asks its AStarPathCreator for a path to the
// target an AI controller gives it, walks the waypoints with the character
// controller movement, and raises OnJobDone at the last one. It holds still while
// the player is on the revive offer.
#include <array>

#include "engine/core/Event.h"
#include "engine/nav/NavTypes.h"
#include "game/ai/IAStarPathRequester.h"
#include "game/characters/Movement.h"

namespace Zelvan::PathFinding {
class AStarPathCreator;
}

namespace Zelvan::Actions::Movement {

class AIMovement : public CharacterControllerMovementBase, public PathFinding::IAStarPathRequester {
 public:
  static constexpr float NextWaypointDistance = 1.0f;  // horizontal
  // Weight of the previous direction per second of frame time.
  static constexpr float kSmoothingPerSecond = 0.45f * 30.0f;
  // How far ahead on its leg's line a walk aims: off the line by this much it turns
  // back at 45 degrees.
  static constexpr float kLaneLookahead = 1.5f;

  Engine::Event<> OnJobDone;
  bool shouldWaitForPlayer = false;

  // Added to the authored maxSpeed by the saved level (counted from 0).
  static float LevelSpeedAdjustment(int level);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  Engine::Event<>& JobDone() override { return OnJobDone; }
  // Asks for a path; the one being followed stays in use until the new one arrives.
  void UpdateTarget(Engine::Vector3 target) override;
  void GoRandom(Engine::Vector2) override {}
  // Stands, without raising OnJobDone.
  void RemovePath() override;
  const Engine::PathResult* path() const override { return hasPath_ ? &path_ : nullptr; }
  Engine::Vector3 Target() const override { return hasTarget_ ? target_ : Engine::Vector3::zero(); }
  // Whether it is on its way to a target: given one, and neither there nor called off.
  bool HasTarget() const { return heading_; }
  int currentWayPoint() const { return currentWayPoint_; }
  void WalkStraightTo(Engine::Vector3 target) override;
  void WalkAlong(Engine::Vector3 from, Engine::Vector3 target) override;
  bool Busy() const override;
  bool LastRequestFailed() const override { return lastRequestFailed_; }

  void CalculateMovement() override;
  void MoveTo(Engine::Vector3 direction) override;
  void Rotate(Engine::Vector3 direction) override;

 private:
  void UpdatePath();
  void OnPathComplete(const Engine::PathResult& p);
  void Finish();
  static Engine::Vector3 LaneAim(Engine::Vector3 from, Engine::Vector3 position, Engine::Vector3 target);
  void OnReviveScreen(bool shown) { shouldWaitForPlayer = shown; }
  void OnReturnFromRevive() { shouldWaitForPlayer = false; }

  PathFinding::AStarPathCreator* _seeker = nullptr;
  Engine::Vector3 target_;
  bool hasTarget_ = false;
  bool heading_ = false;
  Engine::PathResult path_;  // kept between paths to reuse its storage
  bool hasPath_ = false;
  bool requestFailed_ = false;
  bool lastRequestFailed_ = false;
  int currentWayPoint_ = 0;
  bool hasLane_ = false;  // the straight walk's line starts at laneFrom_, not where it set off
  Engine::Vector3 laneFrom_;
  Engine::Vector3 oldInput;
  // Targets whose failure was logged: a controller retrying one says so once.
  static constexpr int kLoggedFailures = 8;
  std::array<Engine::Vector3, kLoggedFailures> loggedFailures_{};
  int loggedCount_ = 0, nextLogged_ = 0;
  bool FirstFailure(Engine::Vector3 target);
};

}  // namespace Zelvan::Actions::Movement
