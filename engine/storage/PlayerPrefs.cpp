/*
 * Gives the process one shared KeyValueStore. Value calls go through Store, which opens the
 * default file on first use unless Open has already chosen another.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/core/Application.h"
#include "engine/storage/KeyValueStore.h"

namespace Engine {
namespace {
struct Prefs {
  KeyValueStore store;
  // Set once an open was tried, even a failed one: a store that fell back to memory
  // stays in memory instead of retrying (and logging) on every call.
  bool opened = false;
};
Prefs& Instance() {
  // Built on the first call; its destructor closes the store without saving.
  static Prefs prefs;
  return prefs;
}
}  // namespace

// Evaluated when the store opens, so a data folder changed later has no effect until Close.
std::string PlayerPrefs::DefaultFile() { return Application::persistentDataPath() + "/playerprefs.db"; }

KeyValueStore& PlayerPrefs::Store() {
  Prefs& p = Instance();
  if (!p.opened) {
    p.opened = true;
    p.store.Open(DefaultFile());
  }
  return p.store;
}

bool PlayerPrefs::Open(const std::string& file) {
  Prefs& p = Instance();
  p.opened = true;
  // A failed open still counts as opened, so later calls use the memory-only store and not the
  // default file.
  return p.store.Open(file);
}

void PlayerPrefs::Close() {
  Prefs& p = Instance();
  p.store.Close();
  // The next value call opens the default file, even if Open had named a different one.
  p.opened = false;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
const char* PlayerPrefs::TypeName(const std::string& key) { return Store().TypeName(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
// Set and delete calls change memory; this call is what writes them.
bool PlayerPrefs::Save() { return Store().Save(); }

}  // namespace Engine
