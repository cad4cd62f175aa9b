/*
 * Keeps typed preferences in a map and mirrors changes to SQLite on Save. Open tries the writable
 * path first, falls back to a read-only open when the file exists but cannot be written, and
 * replaces the file when SQLite finds it corrupt; if none of these works, the map alone carries
 * on. Loading copies the whole table into values_, so getters do no SQL. Setters and deletes
 * record keys in dirty_ or raise clearAll_, and Save replays those marks in one transaction,
 * clearing them after the commit succeeds.
 */
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// The value column has no declared type, so SQLite keeps the storage class that was bound.
// LoadRows depends on this when it compares the type number with the stored class.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff gives 11, which is SQLITE_CORRUPT.
bool IsCorruption(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A failed open can leave no handle at all, in which case the text has to come from the code
// alone.
std::string ErrorText(sqlite3* db, int code) {
  return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(code));
}

// Steps a statement that returns no rows and leaves it ready for the next use.
int StepOnce(sqlite3_stmt* stmt) {
  // The result of the step is what callers need, so it is kept before the reset. Clearing the
  // bindings drops the pointers set by BindText, which SQLite did not copy.
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_STATIC: the strings outlive the step, which is followed by a reset.
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The text is fetched before its byte count, because fetching may convert the value and the count
// must describe the converted form. The result is a copy, so it outlives the statement; a NULL
// column gives an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// The check lists one problem per line; the log wants one line and the gist.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  // The limit counts bytes: a 200-byte text becomes its first 160 bytes plus three dots, 163 in
  // all.
  if (text.size() > 160) text = text.substr(0, 160) + "...";
  return text;
}

// Local time in 15 characters with no colons or spaces, so it can be part of a file name. Two
// calls within one second give the same text, which is why MoveAside also adds a counter.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

// Prepared once per writable open and reused by each Save. The pointers start as null because
// OpenDatabase can fail halfway through preparing them, and finalizing null does nothing.
struct KeyValueStore::Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;

  ~Statements() {
    for (sqlite3_stmt* s : {begin, commit, upsert, erase, eraseAll}) sqlite3_finalize(s);
  }
};

KeyValueStore::KeyValueStore() = default;
// Closing does not save: changes still pending when the store is destroyed are lost.
KeyValueStore::~KeyValueStore() { Close(); }

// ---------------------------------------------------------------------------
// Opening and closing

bool KeyValueStore::Open(const std::string& file) {
  Close();
  // Set after Close, which empties file_. The later steps, including the retry on a fresh file,
  // read the path from here.
  file_ = file;
  std::string error;
  int code = SQLITE_OK;
  if (OpenDatabase(error, code)) return true;
  // A failed open may still leave a handle, and a late failure leaves prepared statements. Both
  // are released before the file is opened another way or renamed.
  CloseDatabase();

  const int primary = code & 0xff;
  // A missing file in an unwritable folder also reports SQLITE_CANTOPEN, but there is nothing to
  // read then, so the file must exist for the read-only attempt.
  if ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM) &&
      std::filesystem::exists(file_)) {
    std::string readError;
    int readCode = SQLITE_OK;
    if (OpenReadOnly(readError, readCode)) {
      Log::Warning(Cat("KeyValueStore: ", file_, " cannot be written (", error,
                       "); opened it read-only: saved progress is there, but changes will not be kept"));
      return true;
    }
    CloseDatabase();
    if (IsCorruption(readCode)) {
      // Not a store, and it cannot be moved aside either: leave the file as it is.
      Log::Error(Cat("KeyValueStore: ", file_, " is not a readable store (", readError,
                     ") and its folder cannot be written; preferences are kept in memory only"));
      return false;
    }
  }
  // Errors such as a lock held by another process end here and leave the file in place; moving
  // aside is kept for content SQLite rejects. When the read-only attempt failed for another
  // reason, code and error still describe the first, writable attempt.
  if (!IsCorruption(code)) {
    Log::Error(Cat("KeyValueStore: cannot open ", file_, " (", error,
                   "); preferences are kept in memory only and will not be saved"));
    return false;
  }
  std::string aside, moveError;
  if (!MoveAside(aside, moveError)) {
    Log::Error(Cat("KeyValueStore: ", file_, " is not a readable store (", error, ") and could not be moved aside (",
                   moveError, "); preferences are kept in memory only and will not be saved"));
    return false;
  }
  Log::Error(Cat("KeyValueStore: ", file_, " is not a readable store (", error, "); moved it to ", aside,
                 " and started a fresh store"));
  // The old file is out of the way now, so the same call creates an empty database and its table.
  if (OpenDatabase(error, code)) return true;
  CloseDatabase();
  Log::Error(Cat("KeyValueStore: cannot create a fresh store at ", file_, " (", error,
                 "); preferences are kept in memory only and will not be saved"));
  return false;
}

void KeyValueStore::Close() {
  CloseDatabase();
  readOnly_ = false;
  values_.clear();
  dirty_.clear();
  clearAll_ = false;
  reportedNoFile_ = false;
  file_.clear();
}

// Statements go first, since they belong to the connection. The path and the pending marks are
// left alone, because Open calls this between attempts; Close resets the rest.
void KeyValueStore::CloseDatabase() {
  statements_.reset();
  if (db_) sqlite3_close_v2(db_);  // the last connection also checkpoints the WAL
  db_ = nullptr;
  values_.clear();
}

// Opens for writing, checks the content, creates the table, prepares the statements and loads the
// rows, in that order. On failure it returns with error and code filled in and may leave db_ open;
// the caller must run CloseDatabase.
bool KeyValueStore::OpenDatabase(std::string& error, int& code) {
  code =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    error = ErrorText(db_, code);
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // SQLite quietly opens a write-protected file read-only; it is handled as such.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    // The open itself succeeded, so a code is set by hand; it sends Open to its read-only branch.
    code = SQLITE_READONLY;
    error = "the file is write-protected";
    return false;
  }

  auto exec = [&](const char* sql) {
    char* message = nullptr;
    code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK) return true;
    // SQLite allocates the message, so it is copied into error before being freed with
    // sqlite3_free.
    error = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return false;
  };
  // synchronous=FULL in WAL mode syncs the log on every commit: a saved value
  // survives power loss, not only a crash of the process.
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return false;

  sqlite3_stmt* check = nullptr;
  code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (code != SQLITE_OK) {
    error = ErrorText(db_, code);
    return false;
  }
  // A sound database yields one row reading "ok"; otherwise the first row describes a problem, and
  // that row is enough to decide. The verdict is copied before the statement is finalized.
  code = sqlite3_step(check);
  const std::string verdict = code == SQLITE_ROW ? ColumnText(check, 0) : ErrorText(db_, code);
  sqlite3_finalize(check);
  if (code != SQLITE_ROW || verdict != "ok") {
    // A row listing damage is a successful step, so the code is changed to SQLITE_CORRUPT; without
    // that, IsCorruption would be false and Open would not move the file aside.
    if (code == SQLITE_ROW) code = SQLITE_CORRUPT;
    error = "integrity check: " + OneLine(verdict);
    return false;
  }
  if (!exec(kSchema)) return false;

  // The table has to exist by now, because preparing a statement looks up the names in it.
  statements_ = std::make_unique<Statements>();
  const std::pair<sqlite3_stmt**, const char*> sql[] = {
      {&statements_->begin, "BEGIN IMMEDIATE"},
      {&statements_->commit, "COMMIT"},
      {&statements_->upsert, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
      {&statements_->erase, "DELETE FROM prefs WHERE key = ?1"},
      {&statements_->eraseAll, "DELETE FROM prefs"},
  };
  for (auto& [stmt, text] : sql) {
    code = sqlite3_prepare_v2(db_, text, -1, stmt, nullptr);
    if (code != SQLITE_OK) {
      error = ErrorText(db_, code);
      return false;
    }
  }
  return LoadRows(error, code);
}

namespace {
// A file: URI for sqlite3_open_v2; the characters that mean something in a URI are escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    // Bytes up to and including the space, and those from 0x7f up, are escaped too. With the query
    // mode=ro, the path /a b#1 becomes file:/a%20b%231?mode=ro. The buffer holds the percent sign,
    // two digits and the terminator.
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?" + query;
}
}  // namespace

// Tries two read-only modes in turn. Corruption ends the attempts at once, since the caller treats
// it differently, while other errors go on to the next mode. The handle of a failed last attempt
// is left for the caller to close.
bool KeyValueStore::OpenReadOnly(std::string& error, int& code) {
  // Plain read-only first: it replays a log left by a crash. A WAL file whose log
  // index cannot be created there opens as immutable, which reads the main file alone;
  // that is all there is when no log was left behind.
  for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
    // Releases the handle of the previous mode before db_ is overwritten.
    CloseDatabase();
    code = sqlite3_open_v2(FileUri(file_, query).c_str(), &db_,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
      error = ErrorText(db_, code);
      continue;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (code != SQLITE_OK) {
      error = ErrorText(db_, code);
      sqlite3_finalize(check);
      if (IsCorruption(code)) return false;
      continue;
    }
    code = sqlite3_step(check);
    const std::string verdict = code == SQLITE_ROW ? ColumnText(check, 0) : ErrorText(db_, code);
    sqlite3_finalize(check);
    if (code == SQLITE_ROW && verdict != "ok") {
      code = SQLITE_CORRUPT;
      error = "integrity check: " + OneLine(verdict);
      return false;
    }
    if (code != SQLITE_ROW) {
      error = verdict;
      if (IsCorruption(code)) return false;
      continue;
    }
    // A file without the table yet is an empty store.
    sqlite3_stmt* probe = nullptr;
    const bool hasTable =
        sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &probe, nullptr) == SQLITE_OK &&
        sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    if (hasTable && !LoadRows(error, code)) {
      if (IsCorruption(code)) return false;
      continue;
    }
    // No statements are prepared in this mode, so statements_ stays null. Save must test readOnly_
    // before it can reach WriteChanges, which dereferences them.
    readOnly_ = true;
    code = SQLITE_OK;
    return true;
  }
  return false;
}

// Fills values_ without marking keys dirty, so a freshly loaded store has nothing to save. A row
// whose type number and storage class disagree is skipped with a warning and stays in the file.
bool KeyValueStore::LoadRows(std::string& error, int& code) {
  sqlite3_stmt* select = nullptr;
  code = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
  if (code != SQLITE_OK) {
    error = ErrorText(db_, code);
    return false;
  }
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    std::string key = ColumnText(select, 0);
    const int type = sqlite3_column_int(select, 1);
    const int storage = sqlite3_column_type(select, 2);
    if (type == static_cast<int>(Type::Int) && storage == SQLITE_INTEGER) {
      values_.insert_or_assign(std::move(key), static_cast<int>(sqlite3_column_int64(select, 2)));
    } else if (type == static_cast<int>(Type::Float) &&
               (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL)) {
      // SQLite stores NaN as NULL, so a NULL float is the NaN that was saved.
      const float value = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                 : static_cast<float>(sqlite3_column_double(select, 2));
      values_.insert_or_assign(std::move(key), value);
    } else if (type == static_cast<int>(Type::String) && storage == SQLITE_TEXT) {
      values_.insert_or_assign(std::move(key), ColumnText(select, 2));
    } else {
      Log::Warning(
          Cat("KeyValueStore: ignoring key \"", key, "\" in ", file_, ": type ", type, " does not match its value"));
    }
  }
  if (code != SQLITE_DONE) error = ErrorText(db_, code);
  sqlite3_finalize(select);
  // The loop also ends on a read error. The rows read so far are dropped, so a partial load is not
  // mistaken for the whole store.
  if (code != SQLITE_DONE) {
    values_.clear();
    return false;
  }
  code = SQLITE_OK;
  return true;
}

// Needs the connection closed first. For a.db the target is a.db.corrupt-STAMP, then the same name
// with -1, -2 and so on until neither it nor its -wal companion exists, so an earlier set-aside
// file is not overwritten.
bool KeyValueStore::MoveAside(std::string& aside, std::string& error) const {
  namespace fs = std::filesystem;
  const std::string base = file_ + ".corrupt-" + TimeStamp();
  aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = Cat(base, "-", n);
  fs::rename(file_, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // A stale log left next to a fresh file would be replayed into it: the log and
  // its index go with the file they belong to.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!fs::exists(file_ + suffix, ec)) continue;
    fs::rename(file_ + suffix, aside + suffix, ec);
    if (ec) {
      error = Cat("moving ", file_, suffix, ": ", ec.message());
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Values

namespace {
bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    const float g = std::get<float>(b);
    return std::memcmp(f, &g, sizeof g) == 0;  // bitwise: keeps -0 and NaN payloads apart
  }
  return a == b;
}
}  // namespace

// Records the key, not the value; WriteChanges looks the value up at save time. Setting a key to 5
// and then 7 therefore costs one upsert, with 7.
void KeyValueStore::Put(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && SameValue(it->second, value)) return;  // nothing to write
  values_.insert_or_assign(key, std::move(value));
  dirty_.insert(key);
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  // No conversion between types: a float stored under the key leaves the pointer null and the
  // default is returned.
  const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int value) { Put(key, value); }
void KeyValueStore::SetFloat(const std::string& key, float value) { Put(key, value); }
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

const char* KeyValueStore::TypeName(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  // Indexed by the variant's alternative, so the order must follow that of Value.
  static constexpr const char* kNames[] = {"integer", "float", "text"};
  return kNames[it->second.index()];
}

// After DeleteAll the pending wipe already removes the row, so the key needs no delete of its own.
// DeleteAll, then SetInt on "a", then DeleteKey on "a" leaves just the wipe to save.
void KeyValueStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  // Marked even when absent from memory: a row skipped at load is still on disk.
  if (!clearAll_) dirty_.insert(key);
  else dirty_.erase(key);
}

void KeyValueStore::DeleteAll() {
  values_.clear();
  // Earlier marks are covered by the wipe. Keys set after this call are marked again and written
  // after it.
  dirty_.clear();
  clearAll_ = true;
}

// ---------------------------------------------------------------------------
// Saving

bool KeyValueStore::Save() {
  if (readOnly_) return !clearAll_ && dirty_.empty();  // said once, when it was opened
  if (!db_) {
    // Logged once per Open: the game saves after every change and one line says it all.
    if (!reportedNoFile_) {
      Log::Error(file_.empty() ? std::string("KeyValueStore: nothing saved, no store file is open")
                               : Cat("KeyValueStore: nothing saved, ", file_,
                                     " could not be opened and preferences are kept in memory only"));
      reportedNoFile_ = true;
    }
    return false;
  }
  if (!clearAll_ && dirty_.empty()) return true;
  std::string error;
  if (!WriteChanges(error)) {
    // SQLite ends the transaction itself on some errors, and a ROLLBACK would then fail, so
    // autocommit is checked first. A transaction left open would make the next BEGIN fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error(Cat("KeyValueStore: saving ", file_, " failed: ", error));
    return false;
  }
  // Reached after a successful commit; a failed save keeps both marks, so the next one writes the
  // same changes.
  dirty_.clear();
  clearAll_ = false;
  return true;
}

// Must run with a writable database open. Any failing step returns with the transaction possibly
// still open, and Save rolls it back.
bool KeyValueStore::WriteChanges(std::string& error) {
  Statements& s = *statements_;
  auto step = [&](sqlite3_stmt* stmt) {
    const int rc = StepOnce(stmt);
    if (rc == SQLITE_DONE) return true;
    error = ErrorText(db_, rc);
    return false;
  };
  if (!step(s.begin)) return false;
  // The wipe comes before the upserts; the other way round it would delete the values just
  // written.
  if (clearAll_ && !step(s.eraseAll)) return false;
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    if (it == values_.end()) {
      BindText(s.erase, 1, key);
      if (!step(s.erase)) return false;
      continue;
    }
    BindText(s.upsert, 1, key);
    // Text is the remaining case once int and float are ruled out. A key "volume" holding 0.5f is
    // written as type 1 with value 0.5; float to double is exact, so LoadRows casts back the same
    // number.
    Type type = Type::String;
    if (const int* i = std::get_if<int>(&it->second)) {
      type = Type::Int;
      sqlite3_bind_int(s.upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&it->second)) {
      type = Type::Float;
      sqlite3_bind_double(s.upsert, 3, *f);
    } else {
      BindText(s.upsert, 3, std::get<std::string>(it->second));
    }
    sqlite3_bind_int(s.upsert, 2, static_cast<int>(type));
    if (!step(s.upsert)) return false;
  }
  return step(s.commit);
}

}  // namespace Engine
