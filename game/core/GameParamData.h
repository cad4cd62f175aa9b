#pragma once
// The remote tuning values, read once when built and kept as text with typed views.
// Built with all defaults before the fetch and replaced once it has answered.
#include <map>
#include <optional>
#include <string>

class GameParamData {
 public:
  static constexpr const char* DEFAULT_STATUS = "1";
  static constexpr const char* DEFAULT_SCENES = "1";
  static constexpr const char* DEFAULT_APSPEED = "1#0.6;2#0.7;3#0.8";
  static constexpr const char* DEFAULT_SPEEDUP = "15";
  static constexpr const char* DEFAULT_PLAQUE = "0";

  GameParamData();

  std::string status = DEFAULT_STATUS;
  std::string scenes = DEFAULT_SCENES;
  std::string aispeed = DEFAULT_APSPEED;
  std::string speedup = DEFAULT_SPEEDUP;
  std::string plaque = DEFAULT_PLAQUE;

  // Exact text comparisons with "1": " 1", "true" and "01" are false.
  bool speedSlowEnable() const { return status == "1"; }
  bool useStagePre() const { return scenes == "1"; }
  bool speedBuffShowPlaque() const { return plaque == "1"; }
  // speedup as a decimal number; 15 when it is not one.
  float speedBuffSeconds() const;
  // level -> rate from "level#rate;..."; malformed pieces skipped, built once.
  const std::map<int, float>& aiSpeeds() const;
  // Pieces skipped are appended to *skipped when given.
  static std::map<int, float> ParseAiSpeeds(const std::string& text, std::string* skipped = nullptr);

  float playerSpeedRate = 1.0f;
  float aiSpeedRate = 1.0f;

  // Distinct for every instance built in the process, so a reader can tell a
  // replacement even when it reuses the old one's address.
  long long serial() const { return serial_; }

 private:
  static inline long long built_ = 0;
  long long serial_ = ++built_;
  mutable std::optional<std::map<int, float>> __aiSpeeds;
};
