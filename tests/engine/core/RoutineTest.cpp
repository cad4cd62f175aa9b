/*
 * Runs coroutines on components through simulated frames and checks when they resume, when they
 * end and what ends them. The routines report through pointers to locals of the test, which must
 * outlive them. Events are checked for changes during a raise and for repeated subscription. Scene
 * loading is also covered: an activation held back until allowed, and a name that is not in the
 * build list.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class Host : public Behaviour {};

// Loops without end, so it stops only when something outside ends it, such as its object being
// deactivated or destroyed.
Routine CountGameSeconds(int* ticks) {
  for (;;) {
    co_await WaitForSeconds(0.5f);
    ++*ticks;
  }
}
Routine CountRealSeconds(int* ticks) {
  for (;;) {
    co_await WaitForSecondsRealtime(0.5f);
    ++*ticks;
  }
}
Routine Child(std::vector<std::string>* log) {
  log->push_back("child start");
  co_await NextFrame();
  log->push_back("child end");
}
Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent start");
  // The parent is suspended until the child's body has run to its end, so "child end" comes before
  // the parent's next entry.
  co_await Child(log);
  log->push_back("parent after child");
}
Routine Phases(std::vector<std::string>* log) {
  co_await WaitForEndOfFrame();
  log->push_back("end of frame");
  co_await WaitForFixedUpdate();
  log->push_back("fixed");
  bool flag = false;
  // The first check flips the flag to true, so the wait ends at once; a second check would give
  // false. The flag lives in the coroutine frame, which keeps the reference valid across the
  // suspension.
  co_await WaitUntil([&] { return flag = !flag; });
  log->push_back("until");
}

// Notes the phase the routine's frame is destroyed in.
struct PhaseAtEnd {
  bool* endedInFixedStep;
  ~PhaseAtEnd() { *endedInFixedStep = Runtime::Get().clock().inFixedStep; }
};
Routine WaitLongWithoutOwner(bool* endedInFixedStep) {
  // Lives in the coroutine frame, so its destructor runs even if the routine is destroyed while
  // still suspended in the wait below.
  PhaseAtEnd guard{endedInFixedStep};
  co_await WaitForSeconds(10.0f);
}

using RoutineTest = TestSupport::EngineTest;

TEST_F(RoutineTest, GameSecondsStopAtTimeScaleZeroWhileRealSecondsGoOn) {
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  int game = 0, real = 0;
  host->StartCoroutine(CountGameSeconds(&game));
  host->StartCoroutine(CountRealSeconds(&real));
  // About 1.02 seconds in all, enough for two waits of 0.5 seconds on either clock.
  rt().RunFrames(61);  // just over a second
  EXPECT_EQ(game, 2);
  EXPECT_EQ(real, 2);
  Time::SetTimeScale(0);
  // Another second at scale zero: real time reaches about 2.02 seconds and four ticks, while game
  // time stands still at two.
  rt().RunFrames(60);
  EXPECT_EQ(game, 2);
  EXPECT_EQ(real, 4);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  Time::SetTimeScale(1);
  rt().RunFrames(60);
  EXPECT_EQ(game, 4);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObject) {
  GameObject* go = GameObject::Create("Host");
  Host* host = go->AddComponent<Host>();
  int ticks = 0;
  RoutineHandle h = host->StartCoroutine(CountGameSeconds(&ticks));
  EXPECT_TRUE(h.running());
  // Ends the routine inside the call; the handle reports it before any frame has run.
  go->SetActive(false);
  EXPECT_FALSE(h.running());
  // Two seconds of frames, in which a routine still alive would have ticked.
  rt().RunFrames(120);
  EXPECT_EQ(ticks, 0);
  go->SetActive(true);
  EXPECT_FALSE(h.running());  // deactivation ends routines for good
  RoutineHandle again = host->StartCoroutine(CountGameSeconds(&ticks));
  Runtime::Destroy(go);
  // Destruction is deferred, so it takes a frame before the second routine is gone.
  rt().Frame(1.0f / 60);
  EXPECT_FALSE(again.running());
  EXPECT_EQ(rt().runningRoutineCount(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnErrorAndDoesNothing) {
  GameObject* go = GameObject::Create("Off");
  Host* host = go->AddComponent<Host>();
  go->SetActive(false);
  int ticks = 0;
  // A handle still comes back, but it is not running and the failure is reported through the log.
  EXPECT_FALSE(host->StartCoroutine(CountGameSeconds(&ticks)).running());
  EXPECT_EQ(log.Count(LogLevel::Error, "inactive"), 1);
}

TEST_F(RoutineTest, AwaitingAChildRoutineWaitsForIt) {
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  std::vector<std::string> calls;
  host->StartCoroutine(Parent(&calls));
  // No frame has run yet: StartCoroutine executes the body at once up to its first wait, and on
  // into the awaited child.
  EXPECT_EQ(calls, (std::vector<std::string>{"parent start", "child start"}));
  rt().Frame(1.0f / 60);
  // The child's end and the parent's continuation fall in the same frame; the parent does not lose
  // a further one.
  EXPECT_EQ(calls.back(), "parent after child");
}

TEST_F(RoutineTest, WaitsResumeInTheirPhase) {
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  std::vector<std::string> calls;
  host->StartCoroutine(Phases(&calls));
  rt().Frame(1.0f / 60);
  // The wait for the physics step begins at the end of this frame, so it can be met in the next
  // one at the earliest.
  EXPECT_EQ(calls, (std::vector<std::string>{"end of frame"}));
  rt().Frame(0.03f);  // long enough for a physics step, then the condition holds at once
  EXPECT_EQ(calls, (std::vector<std::string>{"end of frame", "fixed", "until"}));
}

// Starts a one-frame wait from inside Update, as game code does.
class WaitsOneFrameFromUpdate : public Behaviour {
 public:
  int updates = 0;
  // Stays -1 until the routine has resumed.
  int64_t resumedIn = -1;
  Routine Wait() {
    co_await NextFrame();
    resumedIn = Time::frameCount();
  }
  void Update() override {
    // Starts a single routine, so a later update cannot overwrite resumedIn with another frame
    // number.
    if (updates++ == 0) StartCoroutine(Wait());
  }
};

TEST_F(RoutineTest, ANextFrameWaitStartedInUpdateResumesInTheFollowingFrame) {
  auto* host = GameObject::Create("Host")->AddComponent<WaitsOneFrameFromUpdate>();
  rt().Frame(1.0f / 60);
  int64_t started = Time::frameCount();
  // The wait began during this frame's Update, and no later step of the same frame may resume it.
  EXPECT_EQ(host->resumedIn, -1);
  rt().Frame(1.0f / 60);
  EXPECT_EQ(host->resumedIn, started + 1);
}

TEST(EventTest, RemovalAndAdditionDuringRaiseAreSafe) {
  Event<int> ev;
  std::vector<int> seen;
  // Captured by reference, because the token is known only after the second Subscribe, when the
  // first callback already exists.
  EventToken second = 0;
  ev.Subscribe([&](int v) {
    seen.push_back(v);
    ev.Unsubscribe(second);
    ev.Subscribe([&](int w) { seen.push_back(100 + w); });
  });
  second = ev.Subscribe([&](int v) { seen.push_back(-v); });
  ev.Raise(1);
  // The first callback removes the second before its turn and adds a new one, yet neither is
  // called in this raise.
  EXPECT_EQ(seen, (std::vector<int>{1}));
  seen.clear();
  ev.Raise(2);  // the late subscriber is called from the next raise on
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], 102);
  Event<> empty;
  empty.Raise();  // no subscribers: nothing happens
}

struct Listener {
  int hits = 0;
  void OnHit() { ++hits; }
};

TEST(EventTest, MemberSubscriptionIsOncePerObjectAndMethod) {
  Event<> ev;
  Listener a, b;
  ev.Subscribe(&a, &Listener::OnHit);
  // Repeats the same object and method and must change nothing: one raise gives one hit, and a
  // single Unsubscribe removes it.
  ev.Subscribe(&a, &Listener::OnHit);
  ev.Subscribe(&b, &Listener::OnHit);
  ev.Raise();
  EXPECT_EQ(a.hits, 1);
  ev.Unsubscribe(&a, &Listener::OnHit);
  ev.Raise();
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(b.hits, 2);
}

TEST_F(RoutineTest, HeldActivationKeepsTheOldSceneUntilAllowed) {
  WriteAsset("scenes/Old.json", R"({"objects":[{"name":"OldThing"}]})");
  WriteAsset("scenes/New.json", R"({"objects":[{"name":"NewThing"}]})");
  SceneManager::SetBuildList({{"Old", "scenes/Old.json"}, {"New", "scenes/New.json"}});
  SceneManager::LoadScene("Old");
  rt().Frame(1.0f / 60);
  auto op = SceneManager::LoadSceneAsync("New");
  ASSERT_TRUE(op);
  // Set before any frame runs, so the load cannot activate the scene first.
  op->allowSceneActivation = false;
  // Loading may take several frames, up to 600 here. At 0.9 the scene is loaded and waits for
  // permission to activate.
  ASSERT_TRUE(rt().RunUntil([&] { return op->progress() >= 0.9f; }, 600));
  rt().RunFrames(30);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Old");
  EXPECT_NE(Runtime::Find("OldThing"), nullptr);
  op->allowSceneActivation = true;
  rt().Frame(1.0f / 60);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "New");
  // The index is the position in the build list, where New comes second.
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
  EXPECT_EQ(Runtime::Find("OldThing"), nullptr);
  EXPECT_NE(Runtime::Find("NewThing"), nullptr);
}

TEST_F(RoutineTest, UnknownSceneIsAnErrorNotACrash) {
  SceneManager::SetBuildList({});
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
}

}  // namespace

// Nothing waits for the physics step, yet that phase's pass over the routines is
// the one that ends a routine without a live owner.
TEST_F(RoutineTest, ARoutineWithoutOwnerEndsInTheFirstPhaseAfterItStarted) {
  bool endedInFixedStep = false;
  // The null owner is what ends the routine: its wait of 10 seconds is far longer than the one
  // frame that runs.
  RoutineHandle h = rt().StartRoutine(nullptr, WaitLongWithoutOwner(&endedInFixedStep));
  EXPECT_TRUE(h.running());
  rt().Frame(0.03f);  // long enough for a physics step, which comes before Update
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(endedInFixedStep);
}

// Waiting for the physics step and for the end of the frame by turns, with frames
// between in which nothing waits for either.
Routine AlternatePhases(std::vector<std::string>* log) {
  for (int i = 0; i < 3; ++i) {
    co_await WaitForSeconds(0.1f);
    co_await WaitForFixedUpdate();
    // The "fixed?" entry would show a resume outside the physics step and fail the comparison.
    log->push_back(Runtime::Get().clock().inFixedStep ? "fixed" : "fixed?");
    co_await WaitForEndOfFrame();
    log->push_back("end");
  }
}

TEST_F(RoutineTest, PhaseWaitsResumeAfterFramesWithoutAnyWaiting) {
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  std::vector<std::string> calls;
  host->StartCoroutine(AlternatePhases(&calls));
  // One second of frames leaves ample room for three rounds, each a wait of 0.1 seconds plus the
  // two phase waits.
  rt().RunFrames(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "end", "fixed", "end", "fixed", "end"}));
  EXPECT_EQ(rt().runningRoutineCount(), 0);
}
