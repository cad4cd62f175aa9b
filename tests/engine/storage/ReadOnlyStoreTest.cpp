// A data folder the game may not write (a read-only mount, a copied-in save): the
// saved values must still be read. Root writes anywhere, so as root the checks run in
// a child process that has given up its rights.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::KeyValueStore;

void DropRootRights() {
  if (geteuid() != 0) return;
  if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(3);
}

class ReadOnlyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override { fs::permissions(dir.path(), fs::perms::owner_all); }
  std::string File() const { return (dir / "playerprefs.db").string(); }
  void WriteSaved() {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(File()));
    store.SetString("PlayerDataInfo", R"({"level":7})");
    store.SetInt("coins", 40);
    ASSERT_TRUE(store.Save());
  }
  void MakeFolderReadOnly() {
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  TestSupport::TempDir dir;
};

// Exits 0 when the store opened read-only with its values and refused to save.
[[noreturn]] void CheckReadOnly(const std::string& file) {
  DropRootRights();
  Engine::LogCapture log;
  KeyValueStore store;
  bool ok = store.Open(file) && store.IsOpen() && store.IsReadOnly();
  ok = ok && store.GetString("PlayerDataInfo") == R"({"level":7})" && store.GetInt("coins") == 40;
  store.SetInt("coins", 41);
  ok = ok && !store.Save() && !store.Save() && store.GetInt("coins") == 41;
  ok = ok && log.Count(Engine::LogLevel::Warning, "changes will not be kept") == 1;
  ok = ok && log.Count(Engine::LogLevel::Error) == 0;
  if (!ok)
    for (const auto& line : log.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
  std::_Exit(ok ? 0 : 1);
}

TEST_F(ReadOnlyStoreTest, SavedValuesAreReadFromAFolderThatCannotBeWritten) {
  WriteSaved();  // closed cleanly: the log was folded into the file and removed
  ASSERT_FALSE(fs::exists(File() + "-wal"));
  MakeFolderReadOnly();
  EXPECT_EXIT(CheckReadOnly(File()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ReadOnlyStoreTest, ALogLeftByACrashIsReadToo) {
  // What a killed process leaves: the last commit only in the -wal file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                   "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                   "INSERT INTO prefs VALUES ('PlayerDataInfo', 2, '{\"level\":7}'), ('coins', 0, 40);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  ASSERT_TRUE(fs::exists(File() + "-wal"));
  // Copy the three files as they are now, before close folds the log in.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(File() + suffix, (dir / "copy.db").string() + suffix);
  sqlite3_close(db);
  fs::remove(File());
  for (const char* suffix : {"", "-wal", "-shm"})
    fs::permissions((dir / "copy.db").string() + suffix,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  MakeFolderReadOnly();
  EXPECT_EXIT(CheckReadOnly((dir / "copy.db").string()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ReadOnlyStoreTest, ANewStoreInAFolderThatCannotBeWrittenStaysInMemory) {
  MakeFolderReadOnly();
  EXPECT_EXIT(
      {
        DropRootRights();
        Engine::LogCapture log;
        KeyValueStore store;
        const bool opened = store.Open((dir / "none.db").string());
        store.SetInt("coins", 1);
        const bool ok = !opened && !store.IsOpen() && store.GetInt("coins") == 1 && !store.Save() && !store.Save() &&
                        log.Count(Engine::LogLevel::Error) == 2;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
