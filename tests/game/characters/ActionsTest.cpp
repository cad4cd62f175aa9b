// One action runs per character; the static switch stops everybody.
#include <gtest/gtest.h>

#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "tests/game/GameFixture.h"
#include "tests/game/characters/CharacterStage.h"

using namespace Engine;
using Zelvan::Controllers::Playables::ActionController;
using Zelvan::Core::ActionSchduler;
using Zelvan::Core::ActionType;

namespace {

// A second kind of action, counting how often it is started and cancelled.
class PathProbe : public Behaviour, public Zelvan::Core::IAction {
 public:
  int starts = 0, cancels = 0;
  bool on = false;
  // Reporting PathFollowMovement lets a request for that kind reach this probe, while the scripted
  // mover beside it stands for free movement.
  ActionType Type() const override { return ActionType::PathFollowMovement; }
  bool Activated() const override { return on; }
  // The counters are kept besides the flag because a cancel followed by a restart would leave `on`
  // true and go unnoticed.
  void StartAction() override { ++starts, on = true; }
  void CancelAction() override { ++cancels, on = false; }
};

class ActionsTest : public TestSupport::GameTest {
 protected:
  struct Character {
    TestSupport::ScriptedMover* free;
    PathProbe* path;
    ActionSchduler* scheduler;
    ActionController* controller;
  };
  // Both actions, the scheduler and the controller sit on one GameObject, which owns them; the
  // struct only borrows the pointers.
  Character Make(Vector3 pos) {
    auto* free = TestSupport::SpawnCharacter<TestSupport::ScriptedMover>(pos);
    GameObject* go = free->gameObject();
    auto* path = go->AddComponent<PathProbe>();
    auto* scheduler = go->AddComponent<ActionSchduler>();
    auto* controller = go->AddComponent<ActionController>();
    return {free, path, scheduler, controller};
  }
  void SetUp() override {
    GameTest::SetUp();
    TestSupport::CharacterStage::Build();
  }
};

TEST_F(ActionsTest, LevelStartRunsFreeMovementAndRequestsSwitchKinds) {
  Character c = Make({0, 0, -5});
  rt().Frame(1.0f / 60);
  // A frame has passed without a level start, so null here shows that adding the components does
  // not start an action by itself.
  EXPECT_EQ(c.scheduler->CurrentAction(), nullptr);
  Zelvan::Core::GameManager::StartGame();
  EXPECT_EQ(c.scheduler->CurrentAction(), c.free);
  EXPECT_TRUE(c.free->Activated());
  c.controller->StartAction(ActionType::PathFollowMovement);
  // The switch has two halves: the free mover is no longer active and the probe was started
  // exactly once.
  EXPECT_FALSE(c.free->Activated());
  EXPECT_EQ(c.path->starts, 1);
  // The running kind again: neither cancelled nor restarted.
  c.controller->StartAction(ActionType::PathFollowMovement);
  EXPECT_EQ(c.path->starts, 1);
  EXPECT_EQ(c.path->cancels, 0);
  c.controller->CancellAllActions();
  EXPECT_EQ(c.scheduler->CurrentAction(), nullptr);
  EXPECT_EQ(c.path->cancels, 1);
  c.controller->CancellAllActions();  // nothing running: nothing happens
  EXPECT_EQ(c.path->cancels, 1);
}

// Two characters are needed to show that the static call reaches beyond the controller of a single
// one.
TEST_F(ActionsTest, StopAllActionsHoldsUntilTheNextLevelStart) {
  Character a = Make({0, 0, -5});
  Character b = Make({3, 0, -5});
  rt().Frame(1.0f / 60);
  Zelvan::Core::GameManager::StartGame();
  ActionController::StopAllActions();
  for (Character* c : {&a, &b}) {
    EXPECT_EQ(c->scheduler->CurrentAction(), nullptr);
    EXPECT_FALSE(c->free->MovementComponent()->enabled());
  }
  // A request made while stopped is dropped, not queued: after the next StartGame the current
  // action is free movement, not this one.
  a.controller->StartAction(ActionType::PathFollowMovement);  // e.g. a crossing asks
  EXPECT_EQ(a.path->starts, 0);
  Vector3 before = a.free->transform()->position();
  // Thirty frames are half a second, long enough for gravity or leftover movement to show up in
  // the exact position comparison.
  rt().RunFrames(30);
  EXPECT_EQ(a.free->transform()->position(), before);  // no gravity, no movement
  Zelvan::Core::GameManager::StartGame();
  EXPECT_TRUE(ActionController::active);
  EXPECT_EQ(a.scheduler->CurrentAction(), a.free);
  EXPECT_TRUE(a.free->MovementComponent()->enabled());
}

}  // namespace
