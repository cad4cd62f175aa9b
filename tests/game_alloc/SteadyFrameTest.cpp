// A level in play must not touch the heap frame after frame once it has warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/input/Joystick.h"
#include "game/core/GameManager.h"
#include "tests/game/GameFixture.h"

namespace {
// Only the main thread's frame work is counted; background loaders may allocate.
thread_local bool gCounting = false;
std::atomic<long> gAllocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(size_t n) {
  if (gCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
[[gnu::noinline]] void* operator new[](size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

class SteadyFrameTest : public TestSupport::GameTest {};

TEST_F(SteadyFrameTest, APlayedLevelAllocatesNothingPerFrame) {
  ASSERT_TRUE(BootToLevel());
  rt().RunFrames(5);
  Zelvan::Core::GameManager::StartGame();
  auto* joystick = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
  ASSERT_NE(joystick, nullptr);
  joystick->SetInputForTests({0.3f, 1.0f});
  rt().RunFrames(240);  // warm up: first bricks taken, buffers grown
  gCounting = true;
  auto* probe = new std::vector<int>(3);  // the counter itself works
  delete probe;
  EXPECT_GE(gAllocations.exchange(0), 1);
  rt().RunFrames(120);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
}

}  // namespace
