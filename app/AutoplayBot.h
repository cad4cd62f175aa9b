#pragma once
// The bot that plays the player's character. It reads the level as the AI does
// (its colour's bricks, the crossings' Availability and their AI points) and
// steers only through the on-screen joystick, with a finger it presses and drags
// through the UI event system, as a person's finger would.
#include <cstdint>
#include <string>
#include <vector>

#include "app/AutoplayFloor.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Joystick;
class Transform;
}  // namespace Engine
namespace Zelvan::Entity::Passables {
class PassableBase;
class PassableLadder;
class CharacterPassableHandler;
}  // namespace Zelvan::Entity::Passables
namespace Zelvan::Entity::Collectibles::Collectors {
class PlayerCharacterCollectibleHandler;
}
namespace Zelvan::Core {
class ActionSchduler;
}
namespace Zelvan::Entity::Collectibles::Placers {
class EndStairPlacer;
}

namespace App {

class AutoplayBot {
 public:
  enum class Goal { None, Collect, Approach, Cross, Finish, Unstick };
  static constexpr int kFinger = 7;  // a touch id no mouse or real finger uses here

  // skill 0..1: 1 goes straight for what it needs; lower is slower, dithers and
  // collects what it will not use. seed makes its choices repeat.
  AutoplayBot(float skill, uint32_t seed);

  // One frame of play while the level runs.
  void Update(float dt);
  // Lifts the finger (level over, scene change).
  void Release();

  Goal goal() const { return goal_; }
  Engine::Vector3 goalPoint() const { return goalPoint_; }
  static const char* GoalName(Goal g);

 private:
  bool FindPlayer();
  void ChooseCrossing(int stage);
  int BricksNeeded() const;
  bool NearestBrick(int stage, Engine::Vector3 from, Engine::Vector3& out);
  bool NearestEndStep(Engine::Vector3 from, Engine::Vector3& out);
  // World x/z direction, length 0..1, given to the joystick as a finger drag.
  void Steer(Engine::Vector3 worldDir);
  // On a path: the ladder under the character becomes the crossing climbed.
  void AdoptLadderUnderfoot();
  // Maps the floor of the stage the player has just reached (standing on it at `at`).
  void MapFloor(int stage, Engine::Vector3 at);
  // Whether a step along dir lands on ground of the floor the character stands on.
  bool GroundAt(Engine::Vector3 at, Engine::Vector3 dir) const;
  // dir, or the smallest turn of it that keeps off holes and edges.
  Engine::Vector3 AroundHoles(Engine::Vector3 at, Engine::Vector3 dir);
  // Side steps when the goal has come no nearer for a while (a wall, another character).
  void TrackProgress(Engine::Vector3 at, float dt);

  float skill_;
  float Roll();  // [0, 1), the bot's own stream: the game's stays as a person's run has it
  uint32_t rng_;
  Engine::Handle<Engine::Joystick> stick_;
  Engine::Handle<Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler> player_;
  Engine::Handle<Zelvan::Entity::Passables::CharacterPassableHandler> stage_;
  Engine::Handle<Zelvan::Core::ActionSchduler> actions_;
  Engine::Handle<Zelvan::Entity::Passables::PassableBase> crossing_;
  int crossingStage_ = -1;
  bool pressed_ = false;
  Engine::Vector2 pressAt_;
  Goal goal_ = Goal::None;
  Engine::Vector3 goalPoint_;
  int extraBricks_ = 0;  // a wasteful bot's surplus before it builds
  // Steering memory: re-planned every replan_ seconds; unstuck by a side step.
  float sinceReplan_ = 1e9f;
  float replan_ = 0;
  Engine::Vector3 lastDir_;
  float bestDistance_ = 1e9f;
  float sinceCloser_ = 0;
  float unstickLeft_ = 0;
  Engine::Vector3 unstickDir_;
  Engine::Vector3 lastGoalPoint_;
  int unstickCount_ = 0;
  float debugClock_ = 0;
  float avoidSide_ = 1;
  bool holdLine_ = false;  // steering along a crossing: no ground probes
  AutoplayFloor floor_;
  // Bricks of this stage the bot could not reach.
  static constexpr int kSkipped = 16;
  Engine::Vector3 skipped_[kSkipped];
  int skippedCount_ = 0;
  int floorStage_ = -1;
  std::vector<Engine::Handle<Zelvan::Entity::Collectibles::Placers::EndStairPlacer>> endSteps_;
  bool endStepsFound_ = false;
  std::vector<Zelvan::Entity::Passables::PassableLadder*> ladders_;
  // A crossing it gets no further up while it has what it needs (a character standing
  // on it): after BlockedCrossingSeconds another crossing of the stage is taken.
  static constexpr float BlockedCrossingSeconds = 10.0f;
  float clock_ = 0;
  float planClock_ = 0;
  float crossBest_ = -1e9f;
  float crossStall_ = 0;
  std::vector<Engine::Handle<Zelvan::Entity::Passables::PassableBase>> blocked_;
  // Going back down a crossing: the lowest point reached and the time since.
  float downBest_ = 1e9f;
  float downStall_ = 0;
  float ladderBestY_ = -1e9f;
  float ladderStuck_ = 0;
  bool ladderDown_ = false;
};

}  // namespace App
