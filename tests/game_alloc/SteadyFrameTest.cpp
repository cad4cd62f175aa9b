// A level in play must not touch the heap frame after frame once it has warmed up,
// with the opponents racing: walking, asking for paths, taking bricks and building.
// The frames of a stage change are left out: the spawner instantiates the fresh
// bricks of the next stage then.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"
#include "game/ai/TargetFinder.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/Passables.h"
#include "tests/game/GameFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

using Zelvan::Entity::Collectibles::Collectors::CharacterCollectibleHandler;
using Zelvan::Utility::TargetFinder;

int StageOf(TargetFinder* f) {
  auto* stage = f->GetComponent<Zelvan::Entity::Passables::CharacterPassableHandler>();
  return stage ? stage->StageIndex() : 0;
}

int PaintedSteps() {
  int n = 0;
  for (auto* b : Engine::Runtime::FindObjectsOfType<Zelvan::Entity::Passables::PassableBridge>())
    for (const auto& step : b->placers())
      if (auto* p = step.get(); p && !(p->Color() == Engine::Color::white())) ++n;
  return n;
}

struct SteadyCase {
  const char* name;
  int level;        // the saved level, which picks the arena
  bool playerRuns;  // up the first bridge, or standing
  int countedFrames;
};

class SteadyFrameTest : public TestSupport::GameTest, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyFrameTest, APlayedLevelWithRacingOpponentsAllocatesNothingPerFrame) {
  const SteadyCase& c = GetParam();
  Zelvan::Save::SaveSystem::Level(c.level);
  Engine::Random::InitState(7);
  ASSERT_TRUE(BootToLevel());
  rt().RunFrames(5);
  StartLevel();
  auto* joystick = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
  ASSERT_NE(joystick, nullptr);
  // Up the first bridge: off the stage's side the player would fall into a fall-out zone
  // and end its level, which is no steady frame.
  if (c.playerRuns) joystick->SetInputForTests({0.06f, 1.0f});
  rt().RunFrames(240);  // warm up: first bricks taken, first paths asked for
  TestSupport::AllocationCounter::Start();
  auto* probe = new std::vector<int>(3);  // the counter itself works
  delete probe;
  EXPECT_GE(TestSupport::AllocationCounter::Stop(), 1);

  std::vector<TargetFinder*> opponents = Engine::Runtime::FindObjectsOfType<TargetFinder>();
  ASSERT_EQ(opponents.size(), 5u);
  std::vector<Engine::Vector3> last;
  std::vector<float> walked(opponents.size(), 0.0f);
  std::vector<int> carried;
  for (TargetFinder* f : opponents) {
    last.push_back(f->transform()->position());
    carried.push_back(f->GetComponent<CharacterCollectibleHandler>()->ballCount());
  }
  const int paintedBefore = PaintedSteps();

  std::vector<int> stageOf;
  for (TargetFinder* f : opponents) stageOf.push_back(StageOf(f));
  long allocations = 0;
  int stageChangeFrames = 0;
  bool changedBefore = false;
  for (int frame = 0; frame < c.countedFrames; ++frame) {
    TestSupport::AllocationCounter::Start();
    rt().Frame(1.0f / 60);
    const long n = TestSupport::AllocationCounter::Stop();
    bool stageChanged = false;
    for (size_t i = 0; i < opponents.size(); ++i) {
      const Engine::Vector3 p = opponents[i]->transform()->position();
      walked[i] += Engine::Vector3::Distance(p, last[i]);
      last[i] = p;
      const int s = StageOf(opponents[i]);
      stageChanged |= s != stageOf[i];
      stageOf[i] = s;
    }
    // An opponent reaching the next stage has its bricks laid there, which
    // instantiates them; the world takes them in the frame after: no steady frames.
    if (stageChanged || changedBefore) ++stageChangeFrames;
    else allocations += n;
    changedBefore = stageChanged;
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_LT(stageChangeFrames, c.countedFrames / 10);

  // The frames counted were racing ones.
  EXPECT_TRUE(Zelvan::Controllers::Playables::ActionController::active) << "the level did not end";
  int stacksChanged = 0;
  for (size_t i = 0; i < opponents.size(); ++i) {
    EXPECT_GT(walked[i], 0.5f * static_cast<float>(c.countedFrames) / 60) << opponents[i]->Describe();
    stacksChanged += opponents[i]->GetComponent<CharacterCollectibleHandler>()->ballCount() != carried[i];
  }
  EXPECT_GE(stacksChanged, 3) << "opponents took or laid bricks";
  EXPECT_GT(PaintedSteps(), paintedBefore) << "opponents built";
}

INSTANTIATE_TEST_SUITE_P(Levels, SteadyFrameTest,
                         ::testing::Values(SteadyCase{"GuidePlayerRuns", 0, true, 120},
                                           SteadyCase{"MainPlayerStands", 9, false, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
