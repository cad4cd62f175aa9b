// What a brick shows: its animator triggers through the animation door, its
// outline colour, its splash when it lands on a back.
#include <gtest/gtest.h>

#include "engine/anim/components/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/render/components/ParticleSystem.h"
#include "game/fx/SplashEffect.h"
#include "tests/game/bricks/BrickStage.h"

using namespace Engine;
using namespace Zelvan::Entity::Collectibles;
using Zelvan::Controllers::Playables::AnimationController;

namespace {

class BrickLookTest : public TestSupport::BrickTest {
 protected:
  // Gives back the end of the registry, which relies on the newest brick being registered last.
  // The brick wears the player's colour.
  Brick* Spawn(Vector3 at) {
    spawner->SpawnCollectible(at, HandlerOf(player)->atlas(), 0, true);
    return Registered().back();
  }
  // A brick without an animator counts as being in no state, so a wait on it runs out instead of
  // crashing.
  static bool InState(Brick* b, const char* state) {
    auto* a = b->animationController->animator.get();
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(state);
  }
};

TEST_F(BrickLookTest, TriggersReachTheBricksAnimatorOnSpawnCollectAndInheritance) {
  Build();
  Brick* b = Spawn({10, 0, 10});
  ASSERT_TRUE(b->animationController);
  EXPECT_TRUE(rt().RunUntil([&] { return InState(b, "Spawn"); }, 20));  // within 0.2 s
  EXPECT_TRUE(rt().RunUntil([&] { return InState(b, "Idle"); }, 60));
  // Recolouring to the second character's look stands for inheritance. It starts from Idle, so
  // that the state seen a frame later comes from this call alone.
  b->SetStartColor(ColorOf(characters[1]), HandlerOf(characters[1])->mat());
  rt().RunFrames(1);
  EXPECT_TRUE(InState(b, "ColorChange"));
  EXPECT_TRUE(rt().RunUntil([&] { return InState(b, "Idle"); }, 60));
  Teleport(player, {10, 0, 10});  // it still shows the player's colour
  rt().RunFrames(2);
  ASSERT_EQ(HandlerOf(player)->ballCount(), 1);
  EXPECT_TRUE(InState(b, "Collect"));
}

TEST_F(BrickLookTest, AnUndeclaredNameLeavesTheAnimatorAndSwitchesThePreviousObjectsOff) {
  Build();
  Brick* b = Spawn({10, 0, 10});
  AnimationController* ac = b->animationController.get();
  GameObject* marker = GameObject::Create("Marker");
  marker->SetActive(false);
  // Has to be added before any frame runs: the brick fires its spawn trigger in the frames that
  // follow, and that is what switches the marker on.
  ac->animationInfoHolders[0].toActivate.emplace_back(marker);  // "OnSpawn"
  rt().RunFrames(30);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(ac->active().parameter, "OnSpawn");
  ac->CallAnimation("OnSpawn");  // the same again: off, then on
  EXPECT_TRUE(marker->activeSelf());
  rt().RunFrames(40);
  ASSERT_TRUE(InState(b, "Idle"));
  // An unknown name still replaces the active entry, which is why the marker goes off, but it has
  // type None and so no trigger reaches the animator.
  ac->CallAnimation("NotAParameter");
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(ac->active().parameterType, AnimationController::ParameterType::None);
  rt().RunFrames(2);
  EXPECT_TRUE(InState(b, "Idle"));
}

TEST_F(BrickLookTest, TheOutlineAndTheSplashShowTheBricksColour) {
  Build();
  Brick* b = Spawn({10, 0, 10});
  Color mine = ColorOf(player);
  // The outline colour is set per renderer in a property block, not in the shared material, so it
  // has to be read back the same way.
  MaterialPropertyBlock block;
  b->secondRenderer->GetPropertyBlock(block);
  EXPECT_EQ(block.GetColor(CollectibleBase::BaseColor()), Color(mine.r, mine.g, mine.b, 0.74f));

  auto* splash =
      b->transform()->Find("Effects/Splash")->gameObject()->GetComponent<Zelvan::Entity::Effects::SplashEffect>();
  ASSERT_NE(splash, nullptr);
  auto* ps = splash->ps.get();
  EXPECT_FALSE(ps->IsPlaying());
  Teleport(player, {10, 0, 10});
  rt().RunFrames(2);
  ASSERT_EQ(HandlerOf(player)->ballCount(), 1);
  // The brick is counted as soon as it is collected, while it is still flying, so the splash must
  // not have started yet.
  EXPECT_EQ(ps->particleCount(), 0);
  rt().RunFrames(14);  // the flight takes 0.2 s
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_EQ(ps->settings.startColor, mine);
}

}  // namespace
