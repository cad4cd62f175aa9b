// A character's stack: pick-ups by walking, bricks of other colours, spending on
// steps, hits that knock the stack off, landing, brick styles.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/components/Rigidbody.h"
#include "game/bricks/AICharacterCollectibleHandler.h"
#include "game/bricks/CollectibleHolder.h"
#include "game/bricks/MainCollectible.h"
#include "game/contracts/GameLayers.h"
#include "game/meta/CollectableObject.h"
#include "game/publisher/PlayerGAHandler.h"
#include "tests/game/bricks/BrickStage.h"
#include "tests/game/characters/CharacterStage.h"

using namespace Engine;
using namespace Zelvan::Entity::Collectibles;
using Zelvan::DataHolders::ColorHolder;

namespace {

constexpr float kHitForce = 300.25f;
constexpr float kHitRadius = 35.0f;

// The helpers read the stack straight from the handler that BrickTest's HandlerOf finds, so an
// index into it is a place in the pile, counted from 0 at the bottom.
class CarryTest : public TestSupport::BrickTest {
 protected:
  // One brick of `owner`'s colour at `spot` (its spawn spot), outside any lay-out.
  Brick* SpawnAt(GameObject* owner, Vector3 spot, bool holdSpot = true, int stage = 0) {
    // The new brick is found by position: the registry must grow by exactly one and hold the
    // newcomer at its end. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    size_t before = Registered().size();
    spawner->SpawnCollectible(spot, HandlerOf(owner)->atlas(), stage, holdSpot);
    std::vector<Brick*> all = Registered();
    EXPECT_EQ(all.size(), before + 1);
    return all.empty() ? nullptr : all.back();
  }
  // Local heights of the stack's bricks, bottom first.
  std::vector<float> Heights(GameObject* who) {
    std::vector<float> out;
    // An empty handle yields -1 instead of being skipped, so index i still means place i, and -1
    // cannot pass for a real height, as those start at 0.
    for (const auto& h : HandlerOf(who)->_characterCollectibles())
      out.push_back(h.get() ? h->transform()->localPosition().y : -1.0f);
    return out;
  }
  // Gives null past the top of the stack, and also when the entry is empty or is not a Brick.
  Brick* Stacked(GameObject* who, size_t i) {
    const auto& s = HandlerOf(who)->_characterCollectibles();
    return i < s.size() ? dynamic_cast<Brick*>(s[i].get()) : nullptr;
  }
  Engine::Transform* HolderOf(GameObject* who) { return HandlerOf(who)->collectibleHolder()->holderTransform(); }
  // Knocks the stack off and lets every brick come to rest.
  void KnockOff(GameObject* who) {
    // The pointers are copied before the hit, because the hit empties the stack and would leave
    // nothing to wait for.
    std::vector<Brick*> flying;
    for (const auto& h : HandlerOf(who)->_characterCollectibles()) flying.push_back(dynamic_cast<Brick*>(h.get()));
    HandlerOf(who)->GetHitByAnother(kHitForce, who->transform()->position(), kHitRadius);
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(rt().RunUntil(
        [&] {
          // One brick still marked as taken keeps the wait going, while an empty stack satisfies
          // it at once.
          for (Brick* b : flying)
            if (b->IsTaken) return false;
          return true;
        },
        600))
        << "knocked-off bricks did not land";
  }
};

TEST_F(CarryTest, WalkingOverOwnBricksStacksThemOneHeightApart) {
  Build();
  StartLevel();
  HoldOpponents();  // only the player takes bricks here
  Color mine = ColorOf(player);
  std::vector<Brick*> route;
  for (Brick* b : Showing(mine)) route.push_back(b);
  route.resize(6);
  for (Brick* b : route) WalkTo(player, b->position());
  rt().RunFrames(20);  // the last arc ends

  std::vector<float> heights = Heights(player);
  // The way between the chosen bricks may cross more of the same colour, so the stack can hold
  // more than the six on the route.
  ASSERT_GE(heights.size(), route.size());
  // Place i lies i heights above the holder: the third brick, i = 2, sits at 0.7.
  for (size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], 0.35f * static_cast<float>(i), 1e-4f) << i;
  for (const auto& h : HandlerOf(player)->_characterCollectibles()) {
    EXPECT_EQ(h->Color(), mine);
    EXPECT_EQ(h->transform()->parent(), HolderOf(player));
    EXPECT_EQ(h->transform()->localRotation(), Quaternion::identity());
    EXPECT_FALSE(h->OnGround());
  }
  for (Brick* b : route) EXPECT_FALSE(b->OnGround());
  // Nothing has been spent yet, so the static count of collected bricks must equal the size of the
  // stack.
  EXPECT_EQ(PlayerGAHandler::collectedBlockCount, HandlerOf(player)->ballCount());

  // Standing on a brick of another colour takes nothing and moves no reserved place.
  int before = HandlerOf(player)->ballCount();
  Brick* foreign = Showing(ColorOf(characters[1]))[0];
  WalkTo(player, foreign->position());
  rt().RunFrames(5);
  EXPECT_TRUE(foreign->OnGround());
  EXPECT_EQ(foreign->transform()->parent(), spawnerObject->transform());
  for (Brick* b : Registered())
    if (b->Color() != mine) {
      EXPECT_TRUE(b->OnGround());
    }
  int after = HandlerOf(player)->ballCount();
  // The walk to the foreign brick may pass over more of the player's own, so the count may grow
  // but not shrink.
  ASSERT_GE(after, before);
  auto* holder = dynamic_cast<CollectibleHolder*>(HandlerOf(player)->collectibleHolder());
  ASSERT_NE(holder, nullptr);
  // The holder keeps the height of the topmost reserved place, not of the next free one: 7 bricks
  // give 0.35 * 6 = 2.1. A foreign brick that reserved a place without joining the stack would
  // push this one height too high.
  EXPECT_NEAR(holder->nextTargetY(), 0.35f * static_cast<float>(after - 1), 1e-4f);
}

TEST_F(CarryTest, SpendingLowersTheNextPlaceAndReturnsTheBrickToItsSpot) {
  Build();
  Vector3 spots[5] = {{10, 0, 10}, {12, 0, 10}, {14, 0, 10}, {16, 0, 10}, {18, 0, 10}};
  std::vector<Brick*> bricks;
  for (Vector3 s : spots) bricks.push_back(SpawnAt(player, s));
  for (Vector3 s : spots) WalkTo(player, s);
  rt().RunFrames(20);
  // Comparing whole vectors checks the count and the heights together, and without any tolerance.
  EXPECT_EQ(Heights(player), (std::vector<float>{0, 0.35f, 0.7f, 1.05f, 1.4f}));

  Brick* top = Stacked(player, 4);
  // Read from the brick while it is still carried, so the test does not depend on which of the
  // five spots the top brick came from.
  Vector3 topSpot = top->startPosition();
  TestSupport::TestStepSlot* step = AddStepSlot({10, 0, 14});
  WalkTo(player, {10, 0, 14});
  rt().RunFrames(2);
  EXPECT_EQ(step->taken, 1);
  EXPECT_EQ(HandlerOf(player)->ballCount(), 4);
  EXPECT_TRUE(top->OnGround());
  // The step takes the last brick of the five, index 4, and two frames later it lies exactly on
  // its spot.
  EXPECT_EQ(top->position(), topSpot);
  EXPECT_EQ(top->transform()->parent(), spawnerObject->transform());
  EXPECT_EQ(PlayerGAHandler::placedBlockCount, 1);

  // The freed place is taken by the next pick-up.
  WalkTo(player, {10, 0, 17});
  Brick* next = SpawnAt(player, {10, 0, 19});
  WalkTo(player, {10, 0, 19});
  rt().RunFrames(20);
  ASSERT_EQ(HandlerOf(player)->ballCount(), 5);
  EXPECT_EQ(Stacked(player, 4), next);
  // Place 4 is used again, at 4 * 0.35 = 1.4. Had spending left the holder's target where it was,
  // this brick would sit one height up, at 1.75.
  EXPECT_NEAR(next->transform()->localPosition().y, 1.4f, 1e-4f);
}

// StartColor stays fixed while Color follows the brick's state: a when laid, grey after the hit, b
// in the other character's stack, and a again at home.
TEST_F(CarryTest, ANeutralBrickTakesTheCollectorsColourAndGoesHomeInItsOwn) {
  Build();
  GameObject* other = characters[1];
  Color a = ColorOf(player), b = ColorOf(other);
  Brick* brick = SpawnAt(player, {10, 0, 10});
  Vector3 spot = brick->startPosition();
  WalkTo(player, {10, 0, 10});
  rt().RunFrames(20);
  ASSERT_FALSE(brick->OnGround());

  KnockOff(player);
  Teleport(player, {-20, 0, -5});  // off the spot, or it would take the brick back home
  EXPECT_EQ(HandlerOf(player)->ballCount(), 0);
  EXPECT_EQ(brick->Color(), ColorHolder::NotrColor);
  EXPECT_EQ(brick->StartColor(), a);
  // A grey brick accepts a colour only when the second argument is true. Without it even the start
  // colour a is refused, so a grey brick has no favoured collector.
  EXPECT_TRUE(brick->CheckAvailable(b, true));
  EXPECT_FALSE(brick->CheckAvailable(b, false));
  EXPECT_TRUE(brick->CheckAvailable(a, false) == false && brick->CheckAvailable(a, true));

  // Taking away the brick's own height gives the point at y 0 beneath it, which is where the
  // character has to stand.
  Teleport(other, brick->position() - Vector3(0, brick->position().y, 0));
  rt().RunFrames(25);
  ASSERT_EQ(HandlerOf(other)->ballCount(), 1);
  EXPECT_EQ(brick->Color(), b);
  EXPECT_EQ(brick->currentMaterial(), HandlerOf(other)->mat());

  TestSupport::TestStepSlot* step = AddStepSlot({-10, 0, 20});
  // The teleport ends three units short of the step so that the walk crosses into it, since a
  // normal step takes its brick on entry.
  Teleport(other, {-10, 0, 17});
  WalkTo(other, {-10, 0, 20});
  rt().RunFrames(2);
  EXPECT_EQ(step->taken, 1);
  EXPECT_EQ(HandlerOf(other)->ballCount(), 0);
  EXPECT_TRUE(brick->OnGround());
  // Home is the spot where the brick was first laid, not where it landed after the hit or where
  // the second character found it.
  EXPECT_EQ(brick->position(), spot);
  EXPECT_EQ(brick->Color(), a);
  EXPECT_EQ(brick->currentMaterial(), HandlerOf(player)->mat());
}

// The brick is always laid for stage 0, so it returns only if it holds its spot and the spender is
// on stage 0 as well. Failing either one is enough for it to be destroyed.
struct SpendCase {
  const char* name;
  bool holdSpot;
  int spenderStage;
  bool returns;
};

class SpendTest : public CarryTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(SpendTest, ABrickReturnsOnlyToItsOwnStageAndSpot) {
  Build();
  const SpendCase& p = GetParam();
  Brick* brick = SpawnAt(player, {10, 0, 10}, p.holdSpot, 0);
  // The handle tells whether the brick still exists after the spend. In the cases where it is
  // destroyed, the raw pointer may only be compared, not followed.
  Handle<Brick> alive = brick;
  SetStage(player, p.spenderStage);
  WalkTo(player, {10, 0, 10});
  rt().RunFrames(20);
  ASSERT_EQ(HandlerOf(player)->ballCount(), 1);

  int announced = 0;
  EventToken t = CollectibleBase::OnDestroyed.Subscribe([&](ICollectible* c) { announced += c == brick ? 1 : 0; });
  AddStepSlot({10, 0, 14});
  WalkTo(player, {10, 0, 14});
  rt().RunFrames(2);
  // The event is static and the callback refers to locals of this test, so it must be removed
  // before they go out of scope.
  CollectibleBase::OnDestroyed.Unsubscribe(t);
  EXPECT_EQ(HandlerOf(player)->ballCount(), 0);
  if (p.returns) {
    ASSERT_TRUE(alive);
    EXPECT_TRUE(brick->OnGround());
    EXPECT_EQ(announced, 0);
    // Build alone lays no bricks, so the one spawned here is the only one registered.
    EXPECT_EQ(Registered().size(), 1u);
  } else {
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(Registered().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Spends, SpendTest,
                         ::testing::Values(SpendCase{"OwnStage", true, 0, true},
                                           SpendCase{"OtherStage", true, 1, false},
                                           SpendCase{"NoSpot", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarryTest, AFlyingBrickIsTakenUntilItRestsOnSomethingThatIsNotACharacter) {
  Build();
  // The player stands on a pad of the character layer, a metre above the ground.
  GameObject* pad = TestSupport::CharacterStage::Box("Pad", {20, 0.5f, 20}, {6, 1, 6});
  pad->SetLayer(Zelvan::GameLayers::Player);
  Teleport(player, {20, 1.0f, 20});
  rt().RunFrames(2);
  HandlerOf(player)->AddHackyCollectible(1);
  rt().RunFrames(25);
  ASSERT_EQ(HandlerOf(player)->ballCount(), 1);
  Brick* brick = Stacked(player, 0);

  // A feeble hit far outside its radius: the brick just drops off the back onto the pad.
  HandlerOf(player)->GetHitByAnotherRandomDir(0.01f, {20, -50, 20}, 1.0f);
  EXPECT_EQ(HandlerOf(player)->ballCount(), 0);
  rt().RunFrames(180);
  EXPECT_TRUE(brick->IsTaken);
  EXPECT_FALSE(brick->CheckAvailable(ColorOf(player), true));
  // The brick has all but stopped and is still taken: coming to rest does not free it, what it
  // rests on does.
  EXPECT_LT(brick->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
  EXPECT_GT(brick->position().y, 1.0f);  // resting on the pad

  // Without the pad the brick falls on to the ground, which is not on the character layer, and
  // landing there releases it.
  Runtime::Destroy(pad);
  ASSERT_TRUE(rt().RunUntil([&] { return !brick->IsTaken; }, 600));
  EXPECT_LT(brick->position().y, 0.5f);
  // Landing also ends the physics: the body turns kinematic and the collider used for the
  // knock-off is switched off.
  EXPECT_TRUE(brick->GetComponent<Rigidbody>()->isKinematic());
  auto* fh = brick->GetComponent<MainCollectibleForceHandler>();
  EXPECT_FALSE(fh->explosioncollider->enabled());
  EXPECT_EQ(brick->Color(), ColorHolder::NotrColor);
  EXPECT_TRUE(brick->CheckAvailable(ColorOf(characters[2]), true));
}

TEST_F(CarryTest, AHitEmptiesTheStackBottomFirstAndTurnsEveryBrickGrey) {
  Build();
  HandlerOf(player)->AddHackyCollectible(4);
  rt().RunFrames(25);
  ASSERT_EQ(HandlerOf(player)->ballCount(), 4);
  std::vector<Brick*> stack;
  for (size_t i = 0; i < 4; ++i) stack.push_back(Stacked(player, i));
  // No frame runs between the hit and the checks, so emptying the stack, turning grey and moving
  // back under the spawner must all happen inside this call.
  HandlerOf(player)->GetHitByAnother(kHitForce, player->transform()->position(), kHitRadius);
  EXPECT_EQ(HandlerOf(player)->ballCount(), 0);
  for (Brick* b : stack) {
    EXPECT_EQ(b->Color(), ColorHolder::NotrColor);
    EXPECT_TRUE(b->IsTaken);
    EXPECT_EQ(b->transform()->parent(), spawnerObject->transform());
  }
  auto* holder = dynamic_cast<CollectibleHolder*>(HandlerOf(player)->collectibleHolder());
  // With an empty stack the target lies one height below zero, so adding a height for the next
  // pick-up puts that brick at 0.
  EXPECT_NEAR(holder->nextTargetY(), -CollectibleBase::VerticalSize, 1e-4f);
}

TEST_F(CarryTest, ANormalStepTakesOnEntryAndAFinishStepWhileStanding) {
  Build();
  GameObject* ai = characters[1];
  HandlerOf(ai)->AddHackyCollectible(3);
  rt().RunFrames(25);
  ASSERT_EQ(HandlerOf(ai)->ballCount(), 3);
  int lastPlaced = 0;
  EventToken t = Collectors::AICharacterCollectibleHandler::OnLastPlaced.Subscribe(
      [&](Collectors::AICharacterCollectibleHandler* h) { lastPlaced += h == HandlerOf(ai) ? 1 : 0; });

  TestSupport::TestStepSlot* step = AddStepSlot({-10, 0, 10});
  // Placing on a step marked as last raises OnLastPlaced and sets the handler's IsTouchedLast.
  step->last = true;
  Teleport(ai, {-10, 0, 7});
  WalkTo(ai, {-10, 0, 10});
  rt().RunFrames(30);  // standing in it
  EXPECT_EQ(step->taken, 1);
  EXPECT_EQ(HandlerOf(ai)->ballCount(), 2);
  EXPECT_TRUE(HandlerOf(ai)->IsTouchedLast());
  EXPECT_EQ(lastPlaced, 1);

  TestSupport::TestStepSlot* finish = AddStepSlot({-14, 0, 10});
  // The tag is what turns this slot into a finish step that keeps taking. Two bricks are left, so
  // it stops at 2 although the character stays in it.
  finish->gameObject()->SetTag("EndPlacer");
  Teleport(ai, {-14, 0, 7});
  WalkTo(ai, {-14, 0, 10});
  rt().RunFrames(10);
  EXPECT_EQ(finish->taken, 2);  // one per physics step while staying, until the stack is empty
  EXPECT_EQ(HandlerOf(ai)->ballCount(), 0);
  Collectors::AICharacterCollectibleHandler::OnLastPlaced.Unsubscribe(t);
}

TEST_F(CarryTest, SwitchingTheStyleShowsExactlyOnePieceAndItsHeight) {
  Build();
  StartLevel();
  const float heights[] = {0.35f, 0.35f, 0.3f, 0.33f};
  for (int style : {2, 3, 0, 1}) {
    CollectableObject::OnCollectibleChange.Raise(style);
    EXPECT_FLOAT_EQ(CollectibleBase::VerticalSize, heights[style]);
    // A new brick is laid after the change, so the loop below covers both the bricks that were
    // already there and one created under the new style.
    spawner->SpawnCollectible({20, 0, 20}, HandlerOf(player)->atlas(), 0, false);
    for (Brick* b : Registered()) {
      int shown = 0;
      for (const auto& g : b->GFXes) {
        // A brick carries several pieces and shows a style by activating the one whose index
        // matches; the hidden ones are passed over.
        if (!g->gameObject()->activeSelf()) continue;
        ++shown;
        EXPECT_EQ(g->index, style);
        EXPECT_EQ(g->_renderer->sharedMaterial(), b->currentMaterial());
      }
      EXPECT_EQ(shown, 1);
    }
  }
}

}  // namespace
