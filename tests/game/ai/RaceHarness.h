#pragma once
// One headless race in a shipped arena with the player standing still: the five
// opponents run on their own until each has reached the final stage (the finish
// switched off), or until the first of them ends the race at the finish. A stuck watch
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
  std::string late;   // the same for every opponent that never reached the final stage
  float ended = -1;   // game seconds at which the race ended at the finish; <0: never
  bool AllArrived() const;
};

// Runs in the current engine (a GameTest fixture's): boots to the level, seeds the
// game's random numbers, starts the race and plays up to maxSeconds of game time.
enum class Finish { Off, On };

RaceOutcome RunRace(const RaceCase& c, unsigned seed, float maxSeconds, float stuckSeconds,
                    Finish finish = Finish::Off);

}  // namespace TestSupport
