#pragma once
// The command line of the zelvan program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace App {

struct Options {
  bool headless = false;
  std::optional<int> frames;
  std::optional<double> seconds;
  std::string dataDir;
  std::string assetsDir;
  uint32_t seed = 1;
  std::string logLevel = "info";
  bool start = false;  // call StartGame on the first frame of each level scene
  // Held on the level's joystick from each level start (scripted runs).
  std::optional<std::pair<float, float>> stick;
  std::string ads;              // local channel ad mode override
  std::string channel;          // local channel name override
  std::string screenshot;       // PNG of the last windowed frame
  std::string lang;             // "zh" or "en"; empty: the authored language (Chinese)
  bool debug = false;           // diagnostics (the three-finger panel, the test tools)
  std::string show;             // a screen opened on each level scene: game, settings or exit
  bool rehearseFinish = false;  // after the start, the player is steered onto the podium
  // A bot plays the player through the joystick and taps through the screens.
  bool autoplay = false;
  float autoplaySkill = 1.0f;  // 0 slow and wasteful .. 1 the bot's best
  std::optional<int> levels;   // play this many levels, then exit
  std::string reportPath;      // one JSON line per finished level is appended here
  bool help = false;
  bool version = false;
};

// Returns false and fills error on a bad command line.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace App
