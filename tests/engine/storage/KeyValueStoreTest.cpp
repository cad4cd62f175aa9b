/*
 * Exercises a key-value store against real SQLite files in a temporary folder. Many tests write
 * values, save them or leave them unsaved, then close and reopen the file, so that what they read
 * back comes from disk and not from memory. One test forks a writer process and kills it while it
 * saves, and another blocks a save with a second SQLite connection. The last group gives the store
 * damaged or unreachable files and checks what it moves aside, what it logs and that it goes on
 * working in memory.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

using Engine::KeyValueStore;
using Engine::LogCapture;
using Engine::LogLevel;
namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::string File() const { return (dir / "prefs.db").string(); }
  // Closes the store and opens the same file again, as a restart would.
  void Reopen() {
    // Nothing is saved here, so changes made since the last Save are dropped; several tests rely
    // on that.
    store.Close();
    ASSERT_TRUE(store.Open(File()));
  }
  // Finds the damaged files the store has set aside, by the prefix of their names. Directory order
  // is unspecified, so callers must not rely on the order of the result.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) found.push_back(entry.path());
    return found;
  }

  // Declared before the store, so the store is destroyed first and its file is closed before the
  // folder object goes.
  TestSupport::TempDir dir;
  KeyValueStore store;
};

// ---------------------------------------------------------------------------
// Values and types

struct Case {
  std::string key;
  // The alternative held decides which setter writes the value and which getter must return it.
  std::variant<int, float, std::string> value;
};

// Edge values for each type, plus awkward keys: one with SQL quoting in it and an empty one. NaN
// has its own test because it does not compare equal to itself. The string with a NUL passes its
// length, 3, since the plain constructor would stop at "a".
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"zero", 0},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"tenth", 0.1f},
      {"negativeZero", -0.0f},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"empty", std::string()},
      {"unicode", std::string("Spieler \xE6\x88\x91 \xF0\x9F\x8F\x8E")},
      {"withNul", std::string("a\0b", 3)},
      {"large", std::string(200000, 'x')},
      {"x'); DROP TABLE prefs; --", std::string("quoted ' \" key")},
      {"", 7},
  };
  return cases;
}

void Set(KeyValueStore& s, const Case& c) {
  if (auto* i = std::get_if<int>(&c.value)) s.SetInt(c.key, *i);
  else if (auto* f = std::get_if<float>(&c.value)) s.SetFloat(c.key, *f);
  else s.SetString(c.key, std::get<std::string>(c.value));
}

// Expects the value back under its own type and the default under the others.
void ExpectHolds(const KeyValueStore& s, const Case& c) {
  SCOPED_TRACE("key " + c.key);
  EXPECT_TRUE(s.HasKey(c.key));
  // The fallbacks 12345, 5.5 and "default" appear nowhere in Cases(), so getting one back proves
  // that the getter found no value of its type.
  if (auto* i = std::get_if<int>(&c.value)) EXPECT_EQ(s.GetInt(c.key, 12345), *i);
  else EXPECT_EQ(s.GetInt(c.key, 12345), 12345);
  if (auto* f = std::get_if<float>(&c.value)) {
    const float got = s.GetFloat(c.key, 5.5f);
    EXPECT_EQ(got, *f);
    // -0.0f == 0.0f is true, so the comparison above would miss a lost sign.
    EXPECT_EQ(std::signbit(got), std::signbit(*f));
  } else {
    EXPECT_EQ(s.GetFloat(c.key, 5.5f), 5.5f);
  }
  if (auto* t = std::get_if<std::string>(&c.value)) EXPECT_EQ(s.GetString(c.key, "default"), *t);
  else EXPECT_EQ(s.GetString(c.key, "default"), "default");
}

TEST_F(KeyValueStoreTest, ValuesKeepTheirTypeBeforeAndAfterARestart) {
  ASSERT_TRUE(store.Open(File()));
  for (const Case& c : Cases()) Set(store, c);
  // The first pass reads before any Save, the second after a reopen, so both the values in memory
  // and those in the file are checked.
  for (const Case& c : Cases()) ExpectHolds(store, c);
  ASSERT_TRUE(store.Save());
  Reopen();
  for (const Case& c : Cases()) ExpectHolds(store, c);
}

TEST_F(KeyValueStoreTest, NanSurvivesARestart) {
  ASSERT_TRUE(store.Open(File()));
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(store.Save());
  Reopen();
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
}

TEST_F(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("k", 3);
  ASSERT_TRUE(store.Save());
  store.SetString("k", "three");
  ASSERT_TRUE(store.Save());
  Reopen();
  // The int saved earlier must not linger beside the string: a key holds one value of one type, so
  // the int getter falls back to -1.
  EXPECT_EQ(store.GetInt("k", -1), -1);
  EXPECT_EQ(store.GetString("k"), "three");
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefault) {
  ASSERT_TRUE(store.Open(File()));
  EXPECT_FALSE(store.HasKey("none"));
  EXPECT_EQ(store.GetInt("none", 9), 9);
  EXPECT_EQ(store.GetFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("none", "d"), "d");
}

// ---------------------------------------------------------------------------
// What Save makes durable

TEST_F(KeyValueStoreTest, OnlySavedChangesSurviveARestart) {
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("saved", 1);
  store.SetString("name", "before");
  ASSERT_TRUE(store.Save());
  store.SetInt("saved", 2);
  store.SetInt("unsaved", 3);
  store.SetString("name", "after");
  EXPECT_EQ(store.GetInt("saved"), 2);  // reads see unsaved writes
  EXPECT_TRUE(store.HasKey("unsaved"));
  Reopen();
  EXPECT_EQ(store.GetInt("saved"), 1);
  EXPECT_FALSE(store.HasKey("unsaved"));
  EXPECT_EQ(store.GetString("name"), "before");
}

TEST_F(KeyValueStoreTest, DeletesPersistOnlyAfterSave) {
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  ASSERT_TRUE(store.Save());

  store.DeleteKey("a");
  EXPECT_FALSE(store.HasKey("a"));
  // Reopened without a Save, so the delete existed in memory alone.
  Reopen();
  EXPECT_EQ(store.GetInt("a"), 1);  // not saved: back again

  store.DeleteKey("a");
  ASSERT_TRUE(store.Save());
  Reopen();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("b"), 2);
}

// Mixes a wipe with later writes in one unsaved batch. Of k0 to k19 only k3 is written again, so
// it must come back as 33 and not 3, while "fresh", set and deleted within the batch, must leave
// no trace.
TEST_F(KeyValueStoreTest, DeleteAllThenNewWritesKeepsOnlyTheNewOnes) {
  ASSERT_TRUE(store.Open(File()));
  for (int i = 0; i < 20; ++i) store.SetInt("k" + std::to_string(i), i);
  ASSERT_TRUE(store.Save());

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("k3"));
  store.SetInt("k3", 33);
  store.SetInt("fresh", 1);
  store.DeleteKey("fresh");
  ASSERT_TRUE(store.Save());
  Reopen();
  EXPECT_EQ(store.GetInt("k3"), 33);
  EXPECT_FALSE(store.HasKey("k4"));
  EXPECT_FALSE(store.HasKey("fresh"));
  EXPECT_FALSE(store.HasKey("k19"));
}

TEST_F(KeyValueStoreTest, UnsavedDeleteAllIsLostOnRestart) {
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("kept", 5);
  ASSERT_TRUE(store.Save());
  store.DeleteAll();
  Reopen();
  EXPECT_EQ(store.GetInt("kept"), 5);
}

// The first store stays open while the second one reads, so an open store must not lock others
// out.
TEST_F(KeyValueStoreTest, ASecondStoreOnTheFileSeesSavedValues) {
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("shared", 41);
  ASSERT_TRUE(store.Save());
  KeyValueStore other;
  ASSERT_TRUE(other.Open(File()));
  EXPECT_EQ(other.GetInt("shared"), 41);
}

TEST_F(KeyValueStoreTest, FailedSaveReportsAndKeepsChangesForTheNextSave) {
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Save());

  // Another connection holding the write lock makes the commit impossible.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and block
  // nobody.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("coins", 2);
  {
    LogCapture log;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Count(LogLevel::Error, File()), 1);
  }
  EXPECT_EQ(store.GetInt("coins"), 2);
  // Frees the lock. The next Save has to write the 2 without another SetInt, which shows that the
  // failed one kept its pending changes.
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_TRUE(store.Save());
  Reopen();
  EXPECT_EQ(store.GetInt("coins"), 2);
}

// A writer killed at any point leaves the last saved value or the one it was
// saving, never a torn mix: the counter and its blob are saved together.
std::string Blob(int i) { return std::string(500 + (i * 397) % 6000, static_cast<char>('a' + i % 26)); }

// Reads one whole int, looping because read() may return fewer bytes than asked. Returns false on
// an error or at end of file, which comes once every write end of the pipe is closed.
bool ReadInt(int fd, int& value) {
  char* p = reinterpret_cast<char*>(&value);
  size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = ::read(fd, p + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Runs a child that counts on from the stored counter, saving after each step and
// reporting each saved value; kills it with SIGKILL after `reports` reports plus
// `delayUs`. Returns the last value reported.
int RunAndKillWriter(const std::string& file, int reports, int delayUs) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  // No store may be open in the caller at this point: SQLite connections must not be carried
  // across a fork. The child opens its own.
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(fds[0]);
    KeyValueStore writer;
    // The child leaves through _exit, so it runs none of the test program's exit handlers. The
    // codes 2, 3 and 4 tell a failed open, save and report apart in the message below.
    if (!writer.Open(file)) ::_exit(2);
    for (int i = writer.GetInt("counter") + 1; i < 1000000; ++i) {
      writer.SetInt("counter", i);
      writer.SetString("blob", Blob(i));
      if (!writer.Save()) ::_exit(3);
      // Reported after Save has returned, so any value the parent reads is already committed.
      if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent has closed its own copy of the write end; otherwise the draining loop below would
  // wait forever after the child's death. A result of -1 means that nothing was reported.
  int last = -1, value = 0, seen = 0;
  while (seen < reports && ReadInt(fds[0], value)) last = value, ++seen;
  ::usleep(static_cast<useconds_t>(delayUs));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  while (ReadInt(fds[0], value)) last = value;  // values reported before the kill
  ::close(fds[0]);
  // A child that ended by itself was not killed mid-work, so the run would prove nothing.
  EXPECT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, exit code " << WEXITSTATUS(status);
  return last;
}

TEST_F(KeyValueStoreTest, KilledWriterLeavesTheLastSavedValue) {
  // Different kill points: right after a report, inside the next commit, later.
  const int delays[] = {0, 50, 150, 300, 700, 1500};
  // All the delays share one file. Each writer counts on from what the previous one left, so the
  // values must keep rising from round to round.
  int previous = 0;
  for (int delay : delays) {
    SCOPED_TRACE(Engine::Cat("kill delay ", delay, " us"));
    const int last = RunAndKillWriter(File(), 15, delay);
    ASSERT_GT(last, previous);
    ASSERT_TRUE(store.Open(File()));
    const int stored = store.GetInt("counter", -1);
    EXPECT_GE(stored, last);
    EXPECT_LE(stored, last + 1);  // the kill may land after a commit but before its report
    // Ties the two keys together. Blob(15) is 6455 times 'p' (500 + 5955) and Blob(16) is 852
    // times 'q' (500 + 6352 % 6000), so a counter from one save with the blob of another cannot
    // match.
    EXPECT_EQ(store.GetString("blob"), Blob(stored));
    // Closed before the next round forks a new writer.
    store.Close();
    previous = stored;
  }
}

// ---------------------------------------------------------------------------
// Bad files and folders

TEST_F(KeyValueStoreTest, GarbageFileIsMovedAsideAndAFreshStoreStarts) {
  std::string garbage;
  // A fixed formula, so the bytes are the same on every run and can be compared after the move.
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
  TestSupport::WriteFile(File(), garbage);

  LogCapture log;
  ASSERT_TRUE(store.Open(File()));
  const auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(TestSupport::ReadFile(aside[0]), garbage);
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(File()));
  EXPECT_TRUE(log.Contains(aside[0].string()));

  store.SetInt("after", 1);
  ASSERT_TRUE(store.Save());
  Reopen();
  EXPECT_EQ(store.GetInt("after"), 1);
  // Still the one line from the first open: the fresh file reopens without complaint.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(KeyValueStoreTest, CorruptPagesAreMovedAside) {
  ASSERT_TRUE(store.Open(File()));
  for (int i = 0; i < 3000; ++i) store.SetString("key" + std::to_string(i), std::string(120, 'v'));
  ASSERT_TRUE(store.Save());
  store.Close();
  ASSERT_FALSE(fs::exists(File() + "-wal"));  // checkpointed into the main file on close
  const auto size = fs::file_size(File());
  // Guarantees that the damage below, bytes 8192 to 24575, falls inside the file.
  ASSERT_GT(size, 40000u);
  {
    std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
    // The header at the start stays intact, so the file still looks like a database and the damage
    // shows only when later pages are read.
    f.seekp(8192);
    const std::string junk(16384, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  const std::string damaged = TestSupport::ReadFile(File());

  LogCapture log;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_FALSE(store.HasKey("key10"));
  const auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(TestSupport::ReadFile(aside[0]), damaged);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(KeyValueStoreTest, ExistingAsideNameGetsACounter) {
  // Take every name the next few seconds could produce, so the store must count.
  const std::time_t now = std::time(nullptr);
  // Names are stamped to the second and the clock may tick before Open runs, so five seconds in a
  // row are taken.
  for (int s = 0; s < 5; ++s) {
    const std::time_t t = now + s;
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    TestSupport::WriteFile(File() + ".corrupt-" + stamp, "older");
  }
  TestSupport::WriteFile(File(), "not a database, just text that is long enough to have a header......");

  LogCapture log;
  ASSERT_TRUE(store.Open(File()));
  int counted = 0;
  for (const auto& p : AsideFiles()) {
    const std::string text = TestSupport::ReadFile(p);
    // The contents, not the names, tell the newly moved file from the five planted ones.
    if (text == "older") continue;
    ++counted;
    EXPECT_TRUE(p.string().ends_with("-1")) << p;
    EXPECT_TRUE(log.Contains(p.string()));
  }
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(AsideFiles().size(), 6u);  // the older files are all still there
}

TEST_F(KeyValueStoreTest, UnwritableFolderKeepsWorkingInMemory) {
  // A plain file stands where the folder should be, so the path cannot be created even by root,
  // whom permission bits would not stop.
  TestSupport::WriteFile(dir / "notAFolder", "x");
  const std::string file = (dir / "notAFolder" / "prefs.db").string();
  LogCapture log;
  EXPECT_FALSE(store.Open(file));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(file));

  store.SetInt("coins", 10);
  EXPECT_EQ(store.GetInt("coins"), 10);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  // One line from Open and one from the first Save; the second Save fails silently, so that a game
  // saving often does not flood the log.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);  // one more line for the first failed save
}

TEST_F(KeyValueStoreTest, SaveWithoutAnOpenFileFails) {
  LogCapture log;
  store.SetInt("k", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
