#pragma once
// The player's preferences: one process-wide KeyValueStore, opened on first use at
// <persistent data folder>/playerprefs.db. Same semantics as KeyValueStore: reads
// see unsaved writes, only Save() makes changes durable. Main thread only.
#include <string>

namespace Engine {

class KeyValueStore;

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = {});
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static const char* TypeName(const std::string& key);  // see KeyValueStore::TypeName
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();

  // Switches to another file (tests, the runner); unsaved changes of the current one are dropped.
  static bool Open(const std::string& file);
  // Closes the file without saving: whatever was not saved is gone, exactly as if the
  // process had ended. The next use opens the default file again.
  static void Close();
  // The store itself, opened at the default path when nothing is open yet.
  static KeyValueStore& Store();
  static std::string DefaultFile();
};

}  // namespace Engine
