#pragma once
// Typed access to the persistent key/value store. Every Set and Delete flushes the
// store at once, so a value the game wrote survives a crash right after.
#include <chrono>
#include <string>

namespace Quilm {

using DateTime = std::chrono::sys_seconds;

class GameData {
 public:
  static int GetInt(const std::string& name, int defaultValue = 0);
  static void SetInt(const std::string& name, int value);
  // True only when the stored integer equals 1.
  static bool GetBool(const std::string& name, bool defaultValue = false);
  static void SetBool(const std::string& name, bool value);
  static float GetFloat(const std::string& name, float defaultValue = 0.0f);
  static void SetFloat(const std::string& name, float value);
  static std::string GetString(const std::string& name, const std::string& defaultValue = {});
  static void SetString(const std::string& name, const std::string& value);

  // Date-times are stored as "yyyy-MM-dd HH:mm:ss" (one format for every device).
  // Blank or absent: false, value unchanged. Unparsable: false, value = MinDateTime.
  static bool TryGetDateTime(const std::string& name, DateTime& value);
  static DateTime GetDateTime(const std::string& name, DateTime defaultValue);
  static void SetDateTime(const std::string& name, DateTime value);
  static DateTime MinDateTime();
  static std::string FormatDateTime(DateTime value);
  static bool ParseDateTime(const std::string& text, DateTime& out);

  // The record stored as JSON text under dataKey; defaults when nothing (or only
  // white space) is stored. Text that does not read whole (not a JSON object, or a
  // member of the wrong type) is first copied to "<dataKey>.corrupt-<date>", never
  // deleted, so the next SaveData loses nothing; every member that reads is kept.
  // Defined in GameDataRecord.h (it pulls in the JSON library).
  template <class T>
  static T LoadData(const std::string& dataKey);
  template <class T>
  static void SaveData(const std::string& dataKey, const T& record);
  static void Delete(const std::string& dataKey);
  static void DeleteAll();
  static bool IsBlank(const std::string& text);
  // Copies text to a new key "<dataKey>.corrupt-<yyyymmdd-hhmmss>[-n]" and flushes.
  // Returns that key, or "" when the copy could not be made durable.
  static std::string KeepUnreadable(const std::string& dataKey, const std::string& text);
};

}  // namespace Quilm
