// A level in play must not touch the heap frame after frame once it has warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input/Joystick.h"
#include "game/core/GameManager.h"
#include "tests/game/GameFixture.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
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
  delete new int(1);  // the counter itself works
  EXPECT_EQ(gAllocations.exchange(0), 1);
  rt().RunFrames(120);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
}

}  // namespace
