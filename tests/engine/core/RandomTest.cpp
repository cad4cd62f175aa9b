#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// The draw Range is defined as: min + (next % (max - min)), in exact arithmetic.
int64_t Expected(uint32_t next, int min, int max) {
  const int64_t span = static_cast<int64_t>(max) - min;
  return min + static_cast<int64_t>(next % static_cast<uint64_t>(span));
}

struct RangeCase {
  int min, max;
};

class RandomRangeTest : public ::testing::TestWithParam<RangeCase> {};

// The full range is what the spawn areas draw their seeds from; under the sanitizer
// build the old code tripped a signed overflow here.
TEST_P(RandomRangeTest, DrawsMatchTheDefinedSequenceAndStayInRange) {
  const RangeCase c = GetParam();
  Engine::Random::InitState(7);
  for (int i = 0; i < 2000; ++i) {
    const Engine::Random::State before = Engine::Random::state();
    const uint32_t next = Engine::Random::NextUInt();
    Engine::Random::SetState(before);
    const int got = Engine::Random::Range(c.min, c.max);
    ASSERT_EQ(got, Expected(next, c.min, c.max)) << "draw " << i;
    ASSERT_GE(got, c.min);
    ASSERT_LT(got, c.max);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRangeTest,
                         ::testing::Values(RangeCase{0, 10}, RangeCase{-5, 5}, RangeCase{INT_MIN, INT_MAX},
                                           RangeCase{INT_MIN, 0}, RangeCase{0, INT_MAX},
                                           RangeCase{INT_MAX - 3, INT_MAX}, RangeCase{-1, INT_MAX}));

TEST(RandomTest, EmptyRangeGivesItsMinimumWithoutDrawing) {
  Engine::Random::InitState(3);
  const auto before = Engine::Random::state();
  EXPECT_EQ(Engine::Random::Range(5, 5), 5);
  EXPECT_EQ(Engine::Random::Range(INT_MAX, INT_MIN), INT_MAX);
  const auto after = Engine::Random::state();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before.s[i], after.s[i]);
}

}  // namespace
