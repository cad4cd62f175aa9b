/*
 * Reads five remote values as text and turns two of them into numbers. The constructor stores the
 * texts and warns about a bad speedup; speedBuffSeconds parses its text again on every call, while
 * aiSpeeds parses once, on first use, and keeps the map.
 */
#include "game/core/GameParamData.h"

#include <charconv>
#include <cctype>

#include "engine/core/Log.h"
#include "game/publisher/Platform.h"
#include "game/util/Text.h"

namespace {
// Whole-text parses with '.' as the decimal separator, whatever the locale.
bool ParseFloat(const std::string& text, float& out) {
  std::string t = Zelvan::Utility::Trim(text);
  if (t.empty()) return false;
  const char* end = t.data() + t.size();
  // from_chars stops at the first character that does not fit, so the end check rejects '15s',
  // though out may already hold 15.
  auto r = std::from_chars(t.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}
bool ParseInt(const std::string& text, int& out) {
  std::string t = Zelvan::Utility::Trim(text);
  if (t.empty()) return false;
  const char* end = t.data() + t.size();
  auto r = std::from_chars(t.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}
}  // namespace

GameParamData::GameParamData() {
  status = Quilm::Platform::GetGameParamValue("status", DEFAULT_STATUS);
  scenes = Quilm::Platform::GetGameParamValue("scenes", DEFAULT_SCENES);
  aispeed = Quilm::Platform::GetGameParamValue("aispeed", DEFAULT_APSPEED);
  speedup = Quilm::Platform::GetGameParamValue("speedup", DEFAULT_SPEEDUP);
  plaque = Quilm::Platform::GetGameParamValue("plaque", DEFAULT_PLAQUE);
  // A malformed value is told once per fetch, here, not on every read.
  float seconds;
  if (!ParseFloat(speedup, seconds))
    Engine::Log::Warning(
        Engine::Cat("Remote parameter speedup '", speedup, "' is not a number; using ", DEFAULT_SPEEDUP));
}

float GameParamData::speedBuffSeconds() const {
  float v;
  return ParseFloat(speedup, v) ? v : 15.0f;
}

const std::map<int, float>& GameParamData::aiSpeeds() const {
  // The map is kept for the life of the object, so a change to aispeed after the first call is not
  // seen, and the warning appears once.
  if (!__aiSpeeds) {
    std::string skipped;
    __aiSpeeds = ParseAiSpeeds(aispeed, &skipped);
    if (!skipped.empty())
      Engine::Log::Warning(
          Engine::Cat("Remote parameter aispeed '", aispeed, "': skipped", skipped, "; those levels run at rate 1"));
  }
  return *__aiSpeeds;
}

std::map<int, float> GameParamData::ParseAiSpeeds(const std::string& text, std::string* skipped) {
  std::map<int, float> map;
  if (Zelvan::Utility::Trim(text).empty()) return map;
  size_t start = 0;
  // '1#0.6;2#0.7' has 11 characters: the first piece ends at 5 and the next starts at 6; that one
  // ends at 11, and start = 12 leaves the loop.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    size_t hash = piece.find('#');
    bool used = false;
    if (hash != std::string::npos) {
      size_t second = piece.find('#', hash + 1);
      std::string levelText = piece.substr(0, hash);
      // A second '#' ends the rate: '1#0.6#x' gives level 1 the rate 0.6, and the rest is ignored.
      std::string rateText =
          piece.substr(hash + 1, second == std::string::npos ? std::string::npos : second - hash - 1);
      int level = 0;
      float rate = 0;
      if (ParseInt(levelText, level) && ParseFloat(rateText, rate) && level > 0 && rate > 0) {
        // A repeated level keeps its last valid rate.
        map[level] = rate;
        used = true;
      }
    }
    if (!used && skipped && !Zelvan::Utility::Trim(piece).empty()) *skipped += " '" + piece + "'";
    start = end + 1;
  }
  return map;
}
