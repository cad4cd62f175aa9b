// A level in play must not touch the heap frame after frame once it has warmed up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Joystick.h"
#include "game/core/GameManager.h"
#include "tests/game/GameFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

class SteadyFrameTest : public TestSupport::GameTest {};

TEST_F(SteadyFrameTest, APlayedLevelAllocatesNothingPerFrame) {
  ASSERT_TRUE(BootToLevel());
  rt().RunFrames(5);
  StartLevel();
  // The opponents stand: racing opponents still allocate in some frames (open).
  HoldOpponents();
  auto* joystick = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
  ASSERT_NE(joystick, nullptr);
  // Up the first bridge: off the stage's side the player would fall into a fall-out zone
  // and end its level, which is no steady frame.
  joystick->SetInputForTests({0.06f, 1.0f});
  rt().RunFrames(240);  // warm up: first bricks taken, buffers grown
  TestSupport::AllocationCounter::Start();
  auto* probe = new std::vector<int>(3);  // the counter itself works
  delete probe;
  EXPECT_GE(TestSupport::AllocationCounter::Stop(), 1);
  TestSupport::AllocationCounter::Start();
  rt().RunFrames(120);
  EXPECT_EQ(TestSupport::AllocationCounter::Stop(), 0);
}

}  // namespace
