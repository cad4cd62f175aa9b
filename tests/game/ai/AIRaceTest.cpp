// Every shipped arena, headless, with the player standing still: the five opponents
// collect, build and pass crossings until every one of them stands on the final
// stage, and none stands still for long on the way; with the finish on, the first of
// them ends the race there. ZELVAN_RACE_SEEDS sets how many seeds each arena runs (2
// by default; the soak script runs 20 and prints the times), ZELVAN_RACE_FIRST_SEED
// the first of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/GameTypes.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ai/RaceHarness.h"

namespace {

using TestSupport::RaceCase;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}
int Seeds() { return EnvInt("ZELVAN_RACE_SEEDS", 2); }
// ZELVAN_RACE_FIRST_SEED replays the seeds from a failed one on.
int FirstSeed() { return EnvInt("ZELVAN_RACE_FIRST_SEED", 1); }

class AIRaceTest : public TestSupport::GameTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(AIRaceTest, EveryOpponentReachesTheFinalStageWithoutStandingStill) {
  std::vector<float> firsts;
  for (int seed = FirstSeed(); seed < FirstSeed() + Seeds(); ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    SimulateRestart();
    Zelvan::RegisterGameTypes();  // as the new process's start does
    TestSupport::RaceOutcome r = TestSupport::RunRace(GetParam(), static_cast<unsigned>(seed), 400.0f, 5.0f);
    ASSERT_TRUE(r.started) << "level " << GetParam().level << " does not play " << GetParam().arena;
    ASSERT_EQ(r.opponents, 5);
    EXPECT_TRUE(r.stuck.empty()) << r.stuck;
    std::string times;
    for (float a : r.arrivals) times += " " + std::to_string(a);
    EXPECT_TRUE(r.AllArrived()) << "arrivals (s, -1 never):" << times << r.late;
    EXPECT_GE(r.crossings, 5 * r.finalStage) << "every opponent passes every stage";
    EXPECT_GT(r.built, 0) << "the opponents build bridges in their colours";
    firsts.push_back(r.firstArrival);
  }
  std::sort(firsts.begin(), firsts.end());
  if (!firsts.empty())
    std::printf("[race] %s seeds %zu first arrival median %.1f s worst %.1f s\n", GetParam().arena, firsts.size(),
                firsts[firsts.size() / 2], firsts.back());
}

// The race the player does not play still ends: an opponent on the final stage runs
// on into the finish, whatever it carries.
TEST_P(AIRaceTest, TheFirstOpponentAtTheFinishEndsTheRace) {
  std::vector<float> ends;
  for (int seed = FirstSeed(); seed < FirstSeed() + Seeds(); ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    SimulateRestart();
    Zelvan::RegisterGameTypes();
    TestSupport::RaceOutcome r =
        TestSupport::RunRace(GetParam(), static_cast<unsigned>(seed), 240.0f, 5.0f, TestSupport::Finish::On);
    ASSERT_TRUE(r.started) << "level " << GetParam().level << " does not play " << GetParam().arena;
    EXPECT_GE(r.ended, 0) << "the race never ended; still short of the final stage:" << r.late << "\n" << r.stuck;
    ends.push_back(r.ended);
  }
  std::sort(ends.begin(), ends.end());
  if (!ends.empty())
    std::printf("[race] %s seeds %zu race end median %.1f s worst %.1f s\n", GetParam().arena, ends.size(),
                ends[ends.size() / 2], ends.back());
}

INSTANTIATE_TEST_SUITE_P(ShippedArenas, AIRaceTest, ::testing::ValuesIn(TestSupport::ShippedArenas()),
                         [](const auto& info) { return std::string(info.param.arena); });

}  // namespace
