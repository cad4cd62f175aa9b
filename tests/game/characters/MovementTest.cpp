// Free movement in real physics: gravity, slopes, walls, steps, knock-back.
#include <gtest/gtest.h>

#include "engine/anim/components/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/Joystick.h"
#include "game/characters/PlayerMovement.h"
#include "tests/game/GameFixture.h"
#include "tests/game/characters/CharacterStage.h"

using namespace Engine;
using TestSupport::ScriptedMover;

namespace {

class MovementTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TestSupport::CharacterStage::Build();
  }
  // No level start happens in these tests, so the action is started by hand; without it the mover
  // would not be running.
  ScriptedMover* Spawn(Vector3 pos) {
    ScriptedMover* m = TestSupport::SpawnCharacter<ScriptedMover>(pos);
    m->StartAction();
    return m;
  }
  void Run(int frames) { rt().RunFrames(frames); }
  static Vector3 Pos(ScriptedMover* m) { return m->transform()->position(); }
};

TEST_F(MovementTest, StandsGroundedOnFlatGroundAndOnTheRamp) {
  ScriptedMover* flat = Spawn({0, 0.5f, -5});
  Run(60);
  EXPECT_TRUE(flat->MovementComponent()->isGrounded());
  EXPECT_NEAR(Pos(flat).y, 0.0f, 0.1f);

  ScriptedMover* up = Spawn({0, 0.2f, 6});
  up->wanted = {0, 0, 1};
  // At 0.1 per frame 70 frames cover at most 7 m, so from z = 6 the character gets past the foot
  // at z = 8 but not to the upper end near z = 16.7.
  Run(70);  // onto the ramp
  up->wanted = {};
  Vector3 before = Pos(up);
  ASSERT_GT(before.y, 1.0f);
  // The top face rises by tan 30 per metre, about 2.31 at z = 12. The tolerance leaves room for
  // the round capsule bottom, which touches uphill of its centre and so holds the feet above that
  // line.
  EXPECT_NEAR(before.y, (before.z - 8) * std::tan(30 * Mathf::Deg2Rad), 0.35f);
  Run(60);  // standing still on the slope: no sliding down
  EXPECT_TRUE(up->MovementComponent()->isGrounded());
  EXPECT_NEAR(Pos(up).z, before.z, 0.05f);
  EXPECT_NEAR(Pos(up).y, before.y, 0.05f);
}

TEST_F(MovementTest, AWallStopsTheCharacterWhichSlidesAlongIt) {
  ScriptedMover* m = Spawn({-4, 0, -6});
  m->wanted = {-1, 0, 1};
  Run(60);
  EXPECT_GT(Pos(m).x, -6.0f - 0.01f + 0.0f);  // never inside the wall (its face is at x = -6)
  // The centre stops one radius, 0.4, short of the face, at about x = -5.6.
  EXPECT_NEAR(Pos(m).x, -6.0f + 0.4f, 0.15f);
  EXPECT_GT(Pos(m).z, -6.0f + 2.0f);  // kept moving along it
}

TEST_F(MovementTest, ClimbsAStepBelowTheStepOffsetButNotOneAbove) {
  ScriptedMover* low = Spawn({6, 0, -3});
  low->wanted = {0, 0, 1};
  ScriptedMover* high = Spawn({10, 0, -3});
  high->wanted = {0, 0, 1};
  // 45 frames allow 4.5 m, from z = -3 to at most 1.5, so the low climber is still on its step,
  // which ends at z = 2, when its height is read.
  Run(45);
  // The capsule keeps its skin width (0.08) above whatever it stands on.
  EXPECT_NEAR(Pos(low).y, 0.2f + 0.04f, 0.06f);
  EXPECT_GT(Pos(low).z, 0.5f);
  EXPECT_NEAR(Pos(high).y, 0.04f, 0.06f);
  // The front face is at z = 0 and the capsule's radius keeps the centre in front of it.
  EXPECT_LT(Pos(high).z, 0.0f - 0.3f);
}

TEST_F(MovementTest, FallingSpeedGrowsByTwentyFivePerSecond) {
  ScriptedMover* m = Spawn({0, 20, -12});  // high above the ground: free fall
  Run(2);
  // Taking the difference from this value removes whatever speed the first two frames built up;
  // the next half second must add 12.5 downwards.
  float v0 = m->verticalVelocity();
  Run(30);
  EXPECT_NEAR(m->verticalVelocity() - v0, -25.0f * 30 / 60.0f, 0.01f);
  EXPECT_FALSE(m->MovementComponent()->isGrounded());
}

TEST_F(MovementTest, KnockBackDecaysAndIsCutBelowTheThreshold) {
  ScriptedMover* m = Spawn({0, 0, -5});
  Run(10);
  m->AddImpact({1, 0, 0}, 16.5f);
  Run(1);
  // One frame removes 1/60 of the impact, leaving 16.225 of 16.5.
  EXPECT_NEAR(m->impact.x, 16.5f * (1 - 1.0f / 60), 1e-3f);
  int frames = 1;
  // The frame limit ends the loop if the impact never becomes exactly zero.
  while (m->impact.sqrMagnitude() > 0 && frames < 400) {
    Run(1);
    ++frames;
  }
  // At that decay about 3.3 of 16.5 would still be left after 96 frames, so reaching zero around
  // 1.6 s depends on the cut, not on the decay alone.
  EXPECT_NEAR(frames / 60.0f, 1.6f, 0.1f);
  EXPECT_GT(Pos(m).x, 3.0f);  // and it did push

  m->AddImpact({0, -1, 1}, 2.0f);
  EXPECT_GT(m->impact.y, 0.0f);  // never downwards
}

TEST_F(MovementTest, WithTheColliderOffMoveToTurnsAndAnimatesButDoesNotMove) {
  ScriptedMover* m = Spawn({0, 0, -5});
  Run(10);
  // Only the controller component is switched off; the action keeps running, so turning and the
  // animator's speed value still update.
  m->MovementComponent()->SetEnabled(false);
  Vector3 before = Pos(m);
  m->wanted = {1, 0, 0};
  Run(20);
  EXPECT_EQ(Pos(m), before);
  EXPECT_GT(m->transform()->forward().x, 0.5f);
  EXPECT_FLOAT_EQ(m->GetComponent<Animator>()->GetFloat("Speed"), 100.0f);
}

TEST_F(MovementTest, AnyDeflectionMovesAtFullSpeedAndNoInputStandsStill) {
  ScriptedMover* slight = Spawn({-3, 0, -10});
  ScriptedMover* full = Spawn({3, 0, -10});
  Run(10);
  // A twentieth of the full deflection must cover the same 3 m in 30 frames, as the input gives
  // only the direction.
  slight->wanted = {0, 0, 0.05f};
  full->wanted = {0, 0, 1};
  Run(30);
  EXPECT_NEAR(Pos(slight).z, Pos(full).z, 1e-3f);
  EXPECT_NEAR(Pos(full).z - (-10), 0.1f * 30, 0.05f);  // maxSpeed per 1/60 s
  slight->wanted = {};
  Quaternion facing = slight->transform()->rotation();
  Run(5);
  EXPECT_FLOAT_EQ(slight->GetComponent<Animator>()->GetFloat("Speed"), 0.0f);
  // Without input there is no direction to face, so the last rotation has to be kept.
  EXPECT_EQ(slight->transform()->rotation(), facing);
}

TEST_F(MovementTest, ASlightJoystickPushMovesThePlayerAtFullSpeed) {
  // The joystick has to exist before StartAction, because that is when the player looks it up.
  auto* joystick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  using Zelvan::Actions::Movement::PlayerMovement;
  auto* player = TestSupport::SpawnCharacter<PlayerMovement>({0, 0, -10}, "Player");
  rt().Frame(1.0f / 60);
  player->StartAction();
  ASSERT_EQ(player->joystick.get(), joystick);  // found when the action starts
  rt().RunFrames(10);
  float z0 = player->transform()->position().z;
  joystick->SetInputForTests({0, 0.15f});
  rt().RunFrames(30);
  EXPECT_NEAR(player->transform()->position().z - z0, 0.1f * 30, 0.05f);
  joystick->SetInputForTests({});
  player->canUseInputs(false);
  // Pushed sideways after the earlier run along z, so a change in x could come only from this
  // ignored input.
  joystick->SetInputForTests({1, 0});
  float x0 = player->transform()->position().x;
  rt().RunFrames(10);
  EXPECT_NEAR(player->transform()->position().x, x0, 1e-4f);  // inputs ignored while walked off a crossing
}

}  // namespace
