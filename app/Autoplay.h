#pragma once
// --autoplay: levels played by the bot, one after another, through the game's own
// screens and scene changes, each finished level reported as a JSON line.
//
// A level runs: scene shown -> the start screen tapped -> the bot plays -> the
// level finishes (FinishLevel) -> the results screen tapped -> the next scene.
// The race end raises the level-finish event (WinLoseController::OnLevelFinish);
// OnLevelFinished is the one place it arrives.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/AutoplayReport.h"
#include "app/AutoplayShopper.h"
#include "app/Options.h"
#include "engine/core/Event.h"

namespace App {

class Autoplay {
 public:
  static constexpr float LevelLimitSeconds = 300.0f;
  // Game seconds a screen is shown before the bot taps it, as a person would look.
  static constexpr float TapDelaySeconds = 0.5f;
  // Longest wait for the results screen after the race end.
  static constexpr float ResultsWaitSeconds = 30.0f;

  explicit Autoplay(const Options& o);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // After every frame.
  void AfterFrame();
  // The race is over for the player: success is a win.
  void OnLevelFinished(bool success);

  int levelsFinished() const { return finished_; }

 private:
  enum class Phase { Loading, StartScreen, Playing, Results, Leaving };
  void BeginLevel();
  void EndLevel(const std::string& result);
  void TapThroughResults();
  bool TapNamed(const char* path);

  Options options_;
  AutoplayBot bot_;
  AutoplayReport report_;
  AutoplayShopper shopper_;
  Phase phase_ = Phase::Loading;
  int64_t sceneLoad_ = -1;
  float phaseTime_ = 0;
  bool success_ = false;
  bool noResultsScreen_ = false;  // the level ended without the race end's screens
  bool tappedResult_ = false;     // no thanks tapped: nothing more to press on the results
  bool triedCollect_ = false;     // collect tapped once: its video is not tried again
  int finished_ = 0;
  int stuckLevels_ = 0;
  int stuckSeen_ = 0;  // stuck stretches of this level already logged
  LevelFacts facts_;
  double levelStartTime_ = 0;
  int64_t levelStartFrame_ = 0;
  std::chrono::steady_clock::time_point levelStartWall_;
  Engine::EventToken playable_ = 0;
  Engine::EventToken levelFinish_ = 0;
};

}  // namespace App
