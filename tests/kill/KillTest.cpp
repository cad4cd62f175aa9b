// The save loop (tests/kill/driver) SIGKILLed at random moments, over and over on one
// data folder: after every kill the store opens as it is (never moved aside), the
// record reads whole, and it holds at least the last value the loop acknowledged.
// ZELVAN_KILL_RUNS sets the number of kills (default 100; the soak run uses 1000).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/contracts/PlayerDataInfo.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct LoopRun {
  int lastAck = -1;  // -1: nothing acknowledged in this run
  int started = -1;  // the balance the loop read when it started
};

// Starts the loop, kills it after `delay`, and returns what it had printed.
LoopRun KillAfter(const std::string& data, std::chrono::microseconds delay) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(ZELVAN_SAVE_LOOP, ZELVAN_SAVE_LOOP, data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Everything the loop wrote before the kill is in the pipe; only whole lines count.
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  LoopRun run;
  size_t begin = 0;
  for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string line = text.substr(begin, end - begin);
    if (line.rfind("ack ", 0) == 0) run.lastAck = std::atoi(line.c_str() + 4);
    else if (line.rfind("start ", 0) == 0) run.started = std::atoi(line.c_str() + 6);
  }
  return run;
}

int KillRuns() {
  const char* env = std::getenv("ZELVAN_KILL_RUNS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 100;
}

TEST(KillTest, NoAcknowledgedSaveIsLostAndTheStoreNeverBreaks) {
  TestSupport::TempDir dir;
  const std::string data = (dir / "data").string();
  const std::string file = data + "/playerprefs.db";
  const int runs = KillRuns();
  // How long the loop takes to start (longer in the sanitizer build): kills land from
  // the start, while the store opens, to well into the save loop.
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system((std::string(ZELVAN_SAVE_LOOP) + " '" + data + "' 0 >/dev/null").c_str()), 0);
  const auto startup =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before).count();
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<long> delayUs(0, 2 * startup + 40000);
  int acknowledged = 0;  // highest acknowledged balance so far
  int killedMidLoop = 0;
  for (int i = 0; i < runs; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i + 1));
    const LoopRun run = KillAfter(data, std::chrono::microseconds(delayUs(rng)));
    if (run.started >= 0) {
      ASSERT_GE(run.started, acknowledged) << "the loop started below a value acknowledged before";
    }
    if (run.lastAck >= 0) {
      ASSERT_GT(run.lastAck, acknowledged);
      acknowledged = run.lastAck;
      ++killedMidLoop;
    }
    if (!fs::exists(file)) {
      ASSERT_EQ(acknowledged, 0) << "the store file is gone";
      continue;
    }
    Engine::LogCapture log;
    Engine::KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 0) << "the store did not open cleanly";
    const std::string text = store.GetString("PlayerDataInfo");
    if (text.empty()) {
      ASSERT_EQ(acknowledged, 0) << "the record is gone";
      continue;
    }
    Zelvan::Save::PlayerDataInfo record;
    std::string error;
    ASSERT_TRUE(Engine::JsonRecord::Read(text, record, &error)) << error;
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GE(record.coins, acknowledged) << "an acknowledged save was lost";
    ASSERT_EQ(record.level, record.coins / 10) << "the record was half written";
    store.Close();
  }
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  // Figures for the soak run's report.
  std::printf("kill test: %d kills, %d during the save loop, %d saves acknowledged, 0 lost, 0 corrupt\n", runs,
              killedMidLoop, acknowledged);
  EXPECT_GT(killedMidLoop, runs / 4) << "too few kills landed in the save loop to mean anything";
}

}  // namespace
