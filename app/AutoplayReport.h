#pragma once
// What one autoplayed level did, per character, ending as one JSON line: the stage
// reached, bricks spent, falls, knock-downs, and every stretch of more than
// StuckSeconds of game time in which a character came no nearer any goal.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Zelvan::Controllers::Playables {
class ActionController;
}

namespace App {

class AutoplayBot;

// An item the bot bought in the shop before the level.
struct Purchase {
  std::string list;  // "skins", "bricks" or "colors"
  int item = 0;
  int price = 0;  // coins taken
};

struct LevelFacts {
  int levelNumber = 0;  // the saved level played (0 is the first)
  int runIndex = 0;     // 1 for the first level of this run
  std::string arena;
  uint32_t seed = 0;
  std::string result;  // "win", "lose" or "stuck" (ran past the time limit)
  int place = 0;
  std::string winner;  // colour, #rrggbb
  double gameSeconds = 0;
  int64_t frames = 0;
  double wallSeconds = 0;
  std::vector<Purchase> bought;
};

class AutoplayReport {
 public:
  static constexpr float StuckSeconds = 10.0f;

  // The characters of the level just started; the bot says where the player heads.
  void Begin(const AutoplayBot* bot);
  void Update(float dt, float gameTime);
  // Reads the stages reached again (an arrival may come between updates).
  void Refresh();
  // 1-based place of the player and the winner's colour. A race that ended is ranked
  // as the race end ranked it (arrivals first); a level ended as stuck by stage
  // reached, then the furthest along.
  void Rank(int& playerPlace, std::string& winner, bool raceEnded) const;
  // The level's JSON line (no newline).
  std::string Line(const LevelFacts& f) const;
  // Where every character stands and what it does, for the log of a level ended as stuck.
  std::string Whereabouts() const;
  int stuckCount() const { return static_cast<int>(stuck_.size()); }

  static std::string ColorName(Engine::Color c);

 private:
  struct Character {
    Engine::Handle<Zelvan::Controllers::Playables::ActionController> controller;
    bool player = false;
    Engine::Color color;
    int stage = 0;
    int carried = 0;
    int falls = 0;
    int knockDowns = 0;
    bool falling = false;
    float floorY = -1e9f;  // the highest ground seen on its current stage
    bool hasGoal = false;
    Engine::Vector3 goal;
    float bestDistance = 1e9f;
    float sinceProgress = 0;
    Engine::Vector3 anchor;  // where it stood when it last made progress
    bool reported = false;   // this stretch is in the stuck list already
  };
  struct Stuck {
    std::string color;
    bool player;
    Engine::Vector3 at;
    std::string action;
    int stage;
    float time;
  };
  std::string ActionOf(const Character& c) const;

  const AutoplayBot* bot_ = nullptr;
  std::vector<Character> characters_;
  std::vector<Stuck> stuck_;
};

}  // namespace App
