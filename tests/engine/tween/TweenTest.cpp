// Tweens driven by real runtime frames: easing, delays, sequences, kills, weak
// targets, time scale and the steady-state heap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace Engine;

namespace {

// Fifty frames a second; the tolerances below allow for about one such step.
constexpr float kFrame = 0.02f;

// Kills leftover tweens on both sides of a test. The callbacks capture the test's locals by
// reference, so a tween that outlived its test would write to dead variables.
class TweenTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Tween::KillAll();
  }
  void TearDown() override {
    // Done while the runtime still exists, before the base class takes it down.
    Tween::KillAll();
    EngineTest::TearDown();
  }
  // The half rounds to the nearest frame: 0.3f / 0.02f may come out just below 15, and plain
  // truncation would then lose a frame.
  void Run(float seconds) { rt().RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number up to InOutBounce, so an ease placed after that one would not be
  // covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.999f), 1.0f, 0.02f);  // no jump at the end
  }
  // Midpoints follow from the formulas: InQuad gives 0.5 squared, 0.25, OutQuad mirrors it to
  // 0.75, and InCubic gives 0.125. The InOut curves are symmetric and cross at 0.5.
  const struct {
    Ease ease;
    float half;
  } halves[] = {{Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},
                {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f},
                {Ease::InOutCubic, 0.5f}, {Ease::InOutSine, 0.5f}, {Ease::InOutBack, 0.5f}};
  for (const auto& h : halves) EXPECT_NEAR(Evaluate(h.ease, 0.5f), h.half, 1e-5f) << static_cast<int>(h.ease);
  // Overshoot is what Back and Elastic are for.
  float backPeak = 0.0f, elasticPeak = 0.0f;
  for (int i = 1; i < 100; ++i) {
    backPeak = std::max(backPeak, Evaluate(Ease::OutBack, i / 100.0f));
    elasticPeak = std::max(elasticPeak, Evaluate(Ease::OutElastic, i / 100.0f));
  }
  EXPECT_GT(backPeak, 1.05f);
  EXPECT_GT(elasticPeak, 1.05f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(TweenTest, EveryEaseLandsOnTheEndValueAndCompletesOnce) {
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    float value = 0.0f;
    int completed = 0;
    TweenRef t = Tween::Float(2.0f, 7.0f, 0.5f, [&value](float v) { value = v; })
                     .SetEase(static_cast<Ease>(e))
                     .OnComplete([&completed] { ++completed; });
    // 15 frames make 0.3 s of the 0.5 s, so the tween is still running; 15 more take it past the
    // end.
    Run(0.3f);
    EXPECT_TRUE(t.IsActive());
    Run(0.3f);
    // Compared exactly: the last step must land on the end value itself, with no rounding left
    // over from the curve.
    EXPECT_EQ(value, 7.0f) << e;
    EXPECT_EQ(completed, 1) << e;
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, DelayHoldsTheTweenBackThenItRunsItsFullDuration) {
  std::vector<float> seen;
  int completed = 0;
  Tween::Float(0.0f, 1.0f, 1.0f, [&seen](float v) { seen.push_back(v); })
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnComplete([&completed] { ++completed; });
  Run(0.48f);
  // The setter must not run at all during the delay, not even with the start value.
  EXPECT_TRUE(seen.empty());
  Run(0.52f);  // 1.0 s in: half way
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back(), 0.5f, 0.03f);
  EXPECT_EQ(completed, 0);
  // Now 1.52 s in, just past the 0.5 s delay plus the full 1 s.
  Run(0.52f);
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SequenceRunsAppendedJoinedAndCallbacksInTimelineOrder) {
  GameObject* box = GameObject::Create("Box");
  std::vector<std::pair<std::string, float>> events;
  // Stores the game clock with the name. The checks below compare it with offsets from the
  // sequence start, so they need the clock to be near zero when the sequence begins.
  auto mark = [&events](const char* what) { events.push_back({what, Time::time()}); };
  float b = 0.0f;
  SequenceRef seq = Tween::Sequence();
  // Join starts together with the tween appended before it, so the timeline is: move 0 to 0.5,
  // joined 0 to 0.25, callback at 0.5, a pause until 0.75, scale 0.75 to 1.25.
  seq.Append(Tween::Move(box->transform(), {0, 0, 4}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { mark("move"); }))
      .Join(Tween::Float(0, 1, 0.25f, [&b](float v) { b = v; }).OnComplete([&] { mark("joined"); }))
      .AppendCallback([&] { mark("callback"); })
      .AppendInterval(0.25f)
      .Append(Tween::Scale(box->transform(), {2, 2, 2}, 0.5f).OnComplete([&] { mark("scale"); }));
  seq.OnComplete([&] { mark("sequence"); });

  Run(0.26f);
  // At 0.26 s the linear move has covered 0.26 / 0.5 of 4, about 2.08.
  EXPECT_NEAR(box->transform()->position().z, 2.0f, 0.2f);  // moving and the joined tween already done
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(box->transform()->localScale().x, 1.0f);  // not before its turn
  Run(1.0f);
  const std::vector<std::string> order = {"joined", "move", "callback", "scale", "sequence"};
  ASSERT_EQ(events.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(events[i].first, order[i]);
  // An event fires in the first frame at or after its time, so it may be up to one frame late.
  EXPECT_NEAR(events[0].second, 0.25f, kFrame + 1e-4f);
  EXPECT_NEAR(events[1].second, 0.5f, kFrame + 1e-4f);
  EXPECT_NEAR(events[2].second, 0.5f, kFrame + 1e-4f);
  EXPECT_NEAR(events[3].second, 1.25f, kFrame + 1e-4f);
  EXPECT_EQ(box->transform()->position(), Vector3(0, 0, 4));
  EXPECT_EQ(box->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, LoopingSequenceRunsItsCallbacksEveryPass) {
  int ticks = 0, done = 0;
  SequenceRef seq = Tween::Sequence();
  seq.AppendInterval(0.1f).AppendCallback([&ticks] { ++ticks; });
  // Three passes of 0.1 s fit in the 0.5 s run. The callback belongs to the pass and OnComplete to
  // the whole sequence, hence 3 and 1.
  seq.SetLoops(3).OnComplete([&done] { ++done; });
  Run(0.5f);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillByHandleStopsWithoutCallbackOrCompletesOnRequest) {
  float a = 0.0f, b = 0.0f;
  int aDone = 0, bDone = 0;
  TweenRef ta = Tween::Float(0, 10, 1.0f, [&a](float v) { a = v; }).OnComplete([&aDone] { ++aDone; });
  TweenRef tb = Tween::Float(0, 10, 1.0f, [&b](float v) { b = v; }).OnComplete([&bDone] { ++bDone; });
  Run(0.2f);
  float frozen = a;
  ta.Kill();
  tb.Kill(true);
  // Checked before another frame runs: Kill(true) sets the end value and calls OnComplete within
  // the call itself.
  EXPECT_EQ(b, 10.0f);
  EXPECT_EQ(bDone, 1);
  Run(1.0f);
  EXPECT_EQ(a, frozen);
  EXPECT_EQ(aDone, 0);
  EXPECT_FALSE(Tween::Kill(ta.id()));

  // The slot goes to a new tween; the old handle must not reach it.
  float c = 0.0f;
  TweenRef tc = Tween::Float(0, 1, 0.5f, [&c](float v) { c = v; }).SetEase(Ease::Linear);
  // Makes sure a slot really was reused; without that, the stale handles below would have nothing
  // to hit by mistake.
  EXPECT_EQ(tc.id().index == ta.id().index || tc.id().index == tb.id().index, true);
  ta.SetEase(Ease::InQuad).Kill();
  tb.Kill();
  Run(0.26f);
  // 13 frames are 0.26 of 0.5 s, so a linear tween stands at 0.52. Had the stale SetEase got
  // through, InQuad would give about 0.27.
  EXPECT_NEAR(c, 0.5f, 0.05f);
  EXPECT_TRUE(tc.IsActive());
}

TEST_F(TweenTest, KillByTargetTakesEveryTweenOfThatObjectOnly) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  float fade = 0.0f;
  Tween::Move(a->transform(), {5, 0, 0}, 1.0f);
  // This tween has no target of its own, only a setter; SetLink is what makes it count as
  // belonging to the object.
  Tween::Color(Color::white(), Color::clear(), 1.0f, [&fade](Color c) { fade = c.a; }).SetLink(a);
  Tween::Move(b->transform(), {0, 5, 0}, 1.0f).SetEase(Ease::Linear);
  EXPECT_TRUE(Tween::IsTweening(a));
  EXPECT_TRUE(Tween::IsTweening(a->transform()));
  Run(0.2f);
  // Two: the move, which was started on the transform and not on the object, and the linked colour
  // fade.
  EXPECT_EQ(Tween::KillTarget(a), 2);
  EXPECT_FALSE(Tween::IsTweening(a));
  Vector3 stopped = a->transform()->position();
  Run(0.3f);
  EXPECT_EQ(a->transform()->position(), stopped);
  EXPECT_NEAR(b->transform()->position().y, 2.5f, 0.15f);
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweensSafely) {
  GameObject* coin = GameObject::Create("Coin");
  GameObject* tip = GameObject::Create("Tip");
  int completed = 0, fades = 0;
  Tween::Move(coin->transform(), {0, 10, 0}, 1.0f).OnComplete([&completed] { ++completed; });
  Tween::PunchScale(coin->transform(), {0.5f, 0.5f, 0.5f}, 1.0f, 5);
  Tween::Color(Color::white(), Color::clear(), 1.0f, [&fades](Color) { ++fades; })
      .SetLink(tip)
      .OnComplete([&completed] { ++completed; });
  // The callback at the end of this sequence must not fire either, although it does not touch the
  // destroyed object itself.
  SequenceRef seq = Tween::Sequence();
  seq.Append(Tween::LocalMove(coin->transform(), {1, 1, 1}, 0.5f)).AppendCallback([&completed] { ++completed; });
  Run(0.2f);
  Runtime::Destroy(coin);
  Runtime::Destroy(tip);
  Run(0.04f);  // the destroy lands at the end of the frame
  // Taken after the destroy has landed, since the fade may still run in the frame that carries it
  // out.
  int fadesAtDeath = fades;
  EXPECT_EQ(Tween::ActiveCount(), 0);  // the sequence went with the object it moved
  Run(1.5f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(fades, fadesAtDeath);
}

TEST_F(TweenTest, RealTimeTweensGoOnAtTimeScaleZero) {
  float game = 0.0f, real = 0.0f;
  int called = 0;
  Tween::Float(0, 1, 1.0f, [&game](float v) { game = v; }).SetEase(Ease::Linear);
  Tween::Float(0, 1, 1.0f, [&real](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
  Tween::DelayedCall(0.5f, [&called] { ++called; }).SetRealTime();
  // Adds 100 where the real-time call adds 1, so a single counter shows which of the two ran: 1
  // while time stands still, 101 at the end.
  Tween::DelayedCall(0.5f, [&called] { called += 100; });
  Time::SetTimeScale(0.0f);
  Run(0.6f);
  EXPECT_EQ(game, 0.0f);
  EXPECT_NEAR(real, 0.6f, 0.03f);
  EXPECT_EQ(called, 1);
  Time::SetTimeScale(1.0f);
  // The real-time tween has now had 1.2 s and is finished, while the game tween has had only the
  // 0.6 s since the scale came back.
  Run(0.6f);
  EXPECT_EQ(real, 1.0f);
  EXPECT_EQ(called, 101);
  EXPECT_NEAR(game, 0.6f, 0.03f);
}

TEST_F(TweenTest, PunchAndYoyoReturnToWhereTheyBegan) {
  GameObject* button = GameObject::Create("Button");
  // Starting from 2 shows that the punch returns to the scale it found and not to 1.
  button->transform()->SetLocalScale({2, 2, 2});
  float peak = 0.0f;
  Tween::PunchScale(button->transform(), {0.3f, 0.3f, 0.3f}, 0.5f, 2, 1.0f);
  // Steps frame by frame because the peak lies between start and end; 30 frames outlast the 0.5 s
  // punch.
  for (int i = 0; i < 30; ++i) {
    rt().Frame(kFrame);
    peak = std::max(peak, button->transform()->localScale().x);
  }
  EXPECT_GT(peak, 2.15f);
  // The punch adds at most its strength to the start: 2 + 0.3.
  EXPECT_LE(peak, 2.3f + 1e-4f);
  EXPECT_EQ(button->transform()->localScale(), Vector3(2, 2, 2));

  float v = 0.0f;
  int completed = 0;
  Tween::Float(0, 1, 0.25f, [&v](float x) { v = x; }).SetLoops(2, LoopType::Yoyo).OnComplete([&completed] {
    ++completed;
  });
  // Just past the turn at 0.25 s, so the value is close to 1; the second pass then ends at 0.5 s,
  // back at the start.
  Run(0.26f);
  EXPECT_GT(v, 0.9f);
  Run(0.3f);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(completed, 1);

  // Rotation tweens end exactly on their target.
  Tween::Rotate(button->transform(), Quaternion::Euler(0, 90, 0), 0.2f);
  Run(0.3f);
  EXPECT_LT(Quaternion::Angle(button->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.05f);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensMidUpdate) {
  float a = 0.0f;
  int chained = 0;
  TweenRef other = Tween::Float(0, 1, 1.0f, [&a](float v) { a = v; });
  Tween::DelayedCall(0.1f, [&] {
    other.Kill();
    // Started from inside a running update, so the update must not hold on to references into
    // storage that moves when it grows.
    for (int i = 0; i < 100; ++i) Tween::DelayedCall(0.0f, [&chained] { ++chained; });  // grows the pool mid-update
  });
  Run(0.2f);
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(chained, 100);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Starting and finishing tweens again once the pool has grown touches no heap; nor
// does an update of many running ones.
TEST_F(TweenTest, NothingAllocatesOnceWarm) {
  GameObject* box = GameObject::Create("Box");
  Transform* t = box->transform();
  float sink = 0.0f;
  int done = 0;
  // One round of work. It raises done by 102: 100 float tweens, the sequence callback and the
  // delayed call. The longest tween takes 0.34 s with its delay, well inside the 40 frames of 0.8
  // s that follow.
  auto start = [&] {
    for (int i = 0; i < 100; ++i) {
      Tween::Float(0, 1, 0.3f, [&sink](float v) { sink += v; }).SetDelay(0.01f * (i % 5)).OnComplete([&done] {
        ++done;
      });
      Tween::Color(Color::white(), Color::black(), 0.3f, [&sink](Color c) { sink += c.r; }).SetLink(box);
    }
    Tween::Move(t, {1, 2, 3}, 0.3f);
    Tween::PunchScale(t, {0.1f, 0.1f, 0.1f}, 0.3f);
    SequenceRef seq = Tween::Sequence();
    seq.Append(Tween::LocalRotate(t, Quaternion::Euler(0, 45, 0), 0.1f))
        .AppendInterval(0.05f)
        .AppendCallback([&done] { ++done; })
        .Append(Tween::Float(0, 1, 0.1f, [&sink](float v) { sink += v; }));
    Tween::DelayedCall(0.2f, [&done] { ++done; }).SetRealTime();
  };
  // Drives the tween system directly, so allocations made by the rest of an engine frame are not
  // counted.
  TweenSystem& system = TweenSystem::Get();
  for (int round = 0; round < 2; ++round) {  // warm: the pool and every list reach their size
    start();
    for (int i = 0; i < 40; ++i) system.Update(kFrame, kFrame);
  }
  // All slots must be free again, or the measured round would need more of them than the warm ones
  // did and grow the pool.
  ASSERT_EQ(Tween::ActiveCount(), 0);
  int doneBefore = done;
  TestSupport::AllocationCounter::Start();
  start();
  for (int i = 0; i < 40; ++i) system.Update(kFrame, kFrame);
  // Stopped before the checks, as the test framework may allocate on its own.
  long allocations = TestSupport::AllocationCounter::Stop();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(done - doneBefore, 102);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
