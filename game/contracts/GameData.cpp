/*
 * Wraps the engine's preferences store with typed getters and setters. Booleans travel through the
 * integer calls and date-times through the string calls, so their writes reach the same flush.
 * Getters never write, and reading a date-time ends in ParseDateTime, which accepts what
 * FormatDateTime produces.
 */
#include "game/contracts/GameData.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace Quilm {
namespace {
// The setters return nothing, so a failed save shows up only in this log entry.
void Flush() {
  // A store kept in memory or opened read-only has said so once already.
  if (!Engine::PlayerPrefs::Save() && Engine::PlayerPrefs::Store().IsOpen() &&
      !Engine::PlayerPrefs::Store().IsReadOnly())
    Engine::Log::Error("GameData: the store could not be flushed");
}
}  // namespace

int GameData::GetInt(const std::string& name, int defaultValue) {
  return Engine::PlayerPrefs::GetInt(name, defaultValue);
}
void GameData::SetInt(const std::string& name, int value) {
  Engine::PlayerPrefs::SetInt(name, value);
  Flush();
}
bool GameData::GetBool(const std::string& name, bool defaultValue) { return GetInt(name, defaultValue ? 1 : 0) == 1; }
void GameData::SetBool(const std::string& name, bool value) { SetInt(name, value ? 1 : 0); }
float GameData::GetFloat(const std::string& name, float defaultValue) {
  return Engine::PlayerPrefs::GetFloat(name, defaultValue);
}
void GameData::SetFloat(const std::string& name, float value) {
  Engine::PlayerPrefs::SetFloat(name, value);
  Flush();
}
std::string GameData::GetString(const std::string& name, const std::string& defaultValue) {
  return Engine::PlayerPrefs::GetString(name, defaultValue);
}
void GameData::SetString(const std::string& name, const std::string& value) {
  Engine::PlayerPrefs::SetString(name, value);
  Flush();
}
void GameData::Delete(const std::string& dataKey) {
  Engine::PlayerPrefs::DeleteKey(dataKey);
  Flush();
}
void GameData::DeleteAll() {
  Engine::PlayerPrefs::DeleteAll();
  Flush();
}

// Calls Save directly instead of Flush because the caller needs to know whether the copy is
// durable. The stamp is local time in whole seconds, so a second copy within the same second finds
// its key taken and gets "-2", a third "-3"; no earlier copy is overwritten.
std::string GameData::KeepUnreadable(const std::string& dataKey, const std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = dataKey + ".corrupt-" + stamp;
  std::string key = base;
  for (int n = 2; Engine::PlayerPrefs::HasKey(key); ++n) key = base + "-" + std::to_string(n);
  Engine::PlayerPrefs::SetString(key, text);
  if (!Engine::PlayerPrefs::Save()) return {};
  return key;
}

// Empty text counts as blank. The unsigned char matters: isspace is undefined for negative values,
// which bytes above 127 would give where char is signed.
bool GameData::IsBlank(const std::string& text) {
  for (unsigned char c : text)
    if (!std::isspace(c)) return false;
  return true;
}

DateTime GameData::MinDateTime() {
  using namespace std::chrono;
  return sys_seconds{sys_days{year{1} / January / 1}};
}

std::string GameData::FormatDateTime(DateTime value) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the remaining time of day between 0 and 86399 seconds
  // even for moments before 1970.
  sys_days day = floor<days>(value);
  year_month_day ymd{day};
  hh_mm_ss hms{value - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                static_cast<long>(hms.seconds().count()));
  return buf;
}

// Writes out only on success; a failed parse leaves it as it was.
bool GameData::ParseDateTime(const std::string& text, DateTime& out) {
  using namespace std::chrono;
  int y, mo, d, h, mi, s;
  char tail;
  // The trailing %c catches leftovers: a clean text fills six values, one extra character makes
  // seven, and a short text gives fewer, so anything but 6 is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() rejects days the month does not have, such as 30 February.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  out = sys_seconds{sys_days{ymd}} + hours{h} + minutes{mi} + seconds{s};
  return true;
}

bool GameData::TryGetDateTime(const std::string& name, DateTime& value) {
  std::string text = GetString(name, "");
  if (IsBlank(text)) return false;
  if (ParseDateTime(text, value)) return true;
  value = MinDateTime();
  return false;
}

// The by-value parameter doubles as the result: blank text leaves the caller's default, but
// unparsable text returns MinDateTime instead.
DateTime GameData::GetDateTime(const std::string& name, DateTime defaultValue) {
  TryGetDateTime(name, defaultValue);
  return defaultValue;
}

void GameData::SetDateTime(const std::string& name, DateTime value) { SetString(name, FormatDateTime(value)); }

}  // namespace Quilm
