#pragma once
// The persistent key/value store behind the player preferences: integer, float and
// text values under string keys, kept in one SQLite table.
//
// Contract:
// - Reads come from an in-memory copy and see unsaved writes; a Get of a key stored
//   with another type returns the default.
// - Set/Delete only change memory. Save() makes every change since the last Save
//   durable in one transaction (WAL, synchronous=FULL): a saved value survives a
//   crash or power loss, an unsaved one is lost, and a crash never leaves a value
//   half written.
// - A file that is not a readable store is moved aside to "<file>.corrupt-<stamp>"
//   (never deleted) and a fresh store starts. When the file cannot be opened at all
//   the store keeps working in memory and Save() returns false.
// - A readable file that cannot be written (a read-only folder or file) is opened
//   read-only: its values are there, changes stay in memory and Save() returns false,
//   said once.
// Main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;

namespace Engine {

class KeyValueStore {
 public:
  KeyValueStore();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Closes any open file (dropping its unsaved changes) and loads `file`. Returns
  // false when the file could not be opened; the store then works in memory only.
  bool Open(const std::string& file);
  // Drops unsaved changes and closes the file; the store is empty afterwards.
  void Close();
  // True while backed by a file (false before Open and in memory-only mode).
  bool IsOpen() const { return db_ != nullptr; }
  // Backed by a file that cannot be written: values read, nothing is saved.
  bool IsReadOnly() const { return readOnly_; }
  const std::string& File() const { return file_; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  // "integer", "float" or "text" for a key in memory; nullptr when it is absent.
  const char* TypeName(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes what changed since the last Save in one transaction. Returns false (and
  // logs an error) when nothing could be made durable; the changes stay pending so
  // a later Save retries them.
  bool Save();

 private:
  // Stored type numbers; they are part of the file format, never renumber them.
  enum class Type : int { Int = 0, Float = 1, String = 2 };
  using Value = std::variant<int, float, std::string>;
  struct Statements;

  void Put(const std::string& key, Value value);
  bool OpenDatabase(std::string& error, int& code);
  bool OpenReadOnly(std::string& error, int& code);
  bool LoadRows(std::string& error, int& code);
  bool WriteChanges(std::string& error);
  void CloseDatabase();
  bool MoveAside(std::string& aside, std::string& error) const;

  std::string file_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  std::unordered_map<std::string, Value> values_;
  // Keys set or deleted since the last Save; a key no longer in values_ is a delete.
  std::unordered_set<std::string> dirty_;
  bool clearAll_ = false;  // DeleteAll since the last Save: one DELETE of every row first
  bool reportedNoFile_ = false;
  bool readOnly_ = false;
};

}  // namespace Engine
