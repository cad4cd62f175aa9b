#pragma once
// One headless race in a shipped arena with the player standing still: the five
// opponents run on their own until each has reached the final stage. A stuck watch
// stops the race when one stands still for too long away from the final stage.
#include <string>
#include <vector>

namespace TestSupport {

struct RaceCase {
  const char* arena;
  int level;  // a saved level that plays it
};

// Every shipped arena with a level that plays it.
const std::vector<RaceCase>& ShippedArenas();

struct RaceOutcome {
  bool started = false;  // the level booted and the arena was the one asked for
  int opponents = 0;
  int finalStage = 0;
  std::vector<float> arrivals;  // game seconds at which each opponent reached the final stage; <0: never
  float firstArrival = -1;
  int built = 0;      // bridge steps painted by opponents
  int crossings = 0;  // stages gained by opponents
  std::string stuck;  // who, where and doing what, when the watch fired
  bool AllArrived() const;
};

// Runs in the current engine (a GameTest fixture's): boots to the level, seeds the
// game's random numbers, starts the race and plays up to maxSeconds of game time.
RaceOutcome RunRace(const RaceCase& c, unsigned seed, float maxSeconds, float stuckSeconds);

}  // namespace TestSupport
