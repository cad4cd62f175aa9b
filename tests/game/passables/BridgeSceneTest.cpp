// The real first level, headless, with the arena's own first bridge: a player
// steered only by its joystick builds its way to stage 1.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Joystick.h"
#include "engine/physics/components/CharacterController.h"
#include "game/ai/TargetFinder.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CollectibleBase.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/bricks/ColorPalette.h"
#include "game/bricks/Placers.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "game/characters/CameraFollow.h"
#include "game/core/GameManager.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/Passables.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::DataHolders::ColorHolder;
using Zelvan::Entity::Collectibles::CollectibleSpawnerBase;
using Zelvan::Entity::Collectibles::ICollectible;
using Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler;
using Zelvan::Entity::Collectibles::Placers::CollectiblePlacer;
using Zelvan::Entity::Passables::CharacterPassableHandler;
using Zelvan::Entity::Passables::PassableBridge;

namespace {

class BridgeSceneTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(BootToLevel());
    rt().RunFrames(3);
    // The first level's arena builds its stage-0 bridge as the crossing prefab has it.
    auto* stage0 = dynamic_cast<Component*>(Arena::HolderAt(0));
    ASSERT_NE(stage0, nullptr);
    Transform* built = stage0->transform()->Find("Crossings/Bridge0");
    ASSERT_NE(built, nullptr);
    GameObject* go = built->gameObject();
    bridge = go->GetComponent<PassableBridge>();
    ASSERT_NE(bridge, nullptr);
    ASSERT_FALSE(bridge->rejected());
    StartLevel();  // as the tap does: the in-game canvas and its joystick come on
    HoldOpponents();
    rt().RunFrames(2);
    player = Runtime::FindObjectOfType<PlayerCharacterCollectibleHandler>();
    stick = Runtime::FindObjectOfType<Joystick>();
    ASSERT_TRUE(player && stick);
    stage = player->GetComponent<CharacterPassableHandler>();
    ASSERT_NE(stage, nullptr);
    mine = ColorHolder::GetAtlas(0)->atlasColor;
    foot = bridge->transform()->position();
  }

  Vector3 Pos() const { return player->transform()->position(); }
  void Push(Vector3 dir) {
    dir.y = 0;
    stick->SetInputForTests(dir.sqrMagnitude() > 1e-6f ? Vector2(dir.x, dir.z).normalized() : Vector2());
    rt().Frame(1.0f / 60);
  }
  template <class F>
  void ForEachOwnLying(F&& f) const {
    CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) {
      if (c->OnGround() && c->Color() == mine) f(c);
    });
  }
  // Towards own bricks until the stack holds n: the nearest one, or the one nearest
  // the bridge's foot, so the walk there afterwards is short.
  void CollectUntil(int n, bool nearFoot) {
    for (int frame = 0; frame < 1500 && player->ballCount() < n; ++frame) {
      Vector3 from = Pos(), best;
      float bestD = 1e9f;
      ForEachOwnLying([&](ICollectible* c) {
        Vector3 d = c->position() - (nearFoot ? foot : from);
        d.y = 0;
        if (d.sqrMagnitude() < bestD) bestD = d.sqrMagnitude(), best = c->position() - from;
      });
      Push(best);
    }
    ASSERT_EQ(player->ballCount(), n);
  }
  // Walks to a point in front of the bridge, around own bricks when avoid is set.
  void WalkToFoot(bool avoid) {
    Vector3 target = foot + Vector3(0, 0, -1.2f);
    for (int frame = 0; frame < 1200; ++frame) {
      Vector3 d = target - Pos();
      d.y = 0;
      if (d.magnitude() < 0.5f) break;
      Vector3 dir = d.normalized();
      if (avoid)
        ForEachOwnLying([&](ICollectible* c) {
          Vector3 away = Pos() - c->position();
          away.y = 0;
          float dist = away.magnitude();
          // Pushed away and round the brick, so it never stalls in front of one.
          if (dist < 1.6f && dist > 1e-3f) {
            Vector3 side(away.z, 0, -away.x);
            dir += (away + side * 0.7f) / dist * ((1.6f - dist) * 1.5f);
          }
        });
      Push(dir);
    }
    Vector3 d = target - Pos();
    d.y = 0;
    ASSERT_LT(d.magnitude(), 0.5f) << "did not reach the bridge's foot";
  }
  // Up the bridge, kept on its centre line, for a number of frames or until done.
  void ClimbFor(int frames, const std::function<bool()>& done = {}) {
    for (int i = 0; i < frames && !(done && done()); ++i) Push({(foot.x - Pos().x) * 2.0f, 0, 1});
  }
  Color StepColor(int i) const { return bridge->placers()[static_cast<size_t>(i)].get()->Color(); }

  PassableBridge* bridge = nullptr;
  PlayerCharacterCollectibleHandler* player = nullptr;
  Joystick* stick = nullptr;
  CharacterPassableHandler* stage = nullptr;
  Color mine;
  Vector3 foot;
};

TEST_F(BridgeSceneTest, ThePlayerBuildsTheBridgeInTwoGoesPassesTheGateAndFindsItsBricksOnStageOne) {
  ASSERT_EQ(bridge->placers().size(), 12u);
  CollectUntil(3, true);
  WalkToFoot(true);
  ASSERT_EQ(player->ballCount(), 3) << "walking to the bridge picked up more";
  ClimbFor(150);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StepColor(i), mine) << "step " << i;
  for (int i = 3; i < 12; ++i) EXPECT_EQ(StepColor(i), Color::white()) << "step " << i;
  EXPECT_EQ(player->ballCount(), 0);
  float stepFour = foot.z + 3 * (10.0f / 12.0f);
  EXPECT_LT(Pos().z, stepFour) << "held in front of step 4";
  EXPECT_EQ(stage->stageIndex, 0);
  auto* rig = Runtime::FindObjectOfType<Zelvan::Core::CameraFollow>();
  ASSERT_NE(rig, nullptr);
  EXPECT_TRUE(rig->haveGuideBuildBridge) << "the first brick built ends the bridge hint";

  // Back down without spending.
  for (int i = 0; i < 300 && Pos().z > foot.z - 1.5f; ++i) Push({0, 0, -1});
  EXPECT_LT(Pos().z, foot.z - 1.4f);
  EXPECT_NEAR(Pos().y, 0.0f, 0.1f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StepColor(i), mine);

  CollectUntil(11, false);
  WalkToFoot(false);
  int before = player->ballCount();
  ClimbFor(900, [&] { return stage->stageIndex == 1; });
  ASSERT_EQ(stage->stageIndex, 1);
  EXPECT_EQ(before - player->ballCount(), 9) << "the three own steps cost nothing";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(StepColor(i), mine) << "step " << i;
  rt().RunFrames(1);
  int onOne = 0, onZero = 0;
  ForEachOwnLying([&](ICollectible* c) {
    onOne += c->CheckAvailable(1);
    onZero += c->CheckAvailable(0);
  });
  EXPECT_EQ(onOne, 20) << "laid the moment it arrived";
  EXPECT_EQ(onZero, 0) << "stage 0 keeps none of ours";
  rt().RunFrames(30);
  EXPECT_GT(Pos().y, 2.9f) << "walked off onto stage 1";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace

// Out of bricks on the steps, with the step below repainted by a climber behind and
// its blocker holding this carrier (met facing up with nothing to lay): once the
// carrier turns round it walks back down past that blocker.
TEST_F(BridgeSceneTest, ACarrierHeldAboveAStepOfAnotherColourWalksBackDownOnceItTurns) {
  CollectUntil(4, true);
  WalkToFoot(true);
  ASSERT_EQ(player->ballCount(), 4);
  ClimbFor(150);
  ASSERT_EQ(player->ballCount(), 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(StepColor(i), mine) << "step " << i;
  const float stepThree = foot.z + 3 * (10.0f / 12.0f);
  ASSERT_GT(Pos().z, stepThree) << "stands above step 3";

  auto* step3 = dynamic_cast<CollectiblePlacer*>(bridge->placers()[3].get());
  auto* other = Runtime::FindObjectOfType<Zelvan::Utility::TargetFinder>();
  Collider* mineCollider = player->GetComponent<CharacterController>();
  ASSERT_TRUE(step3 && other && mineCollider);
  const Color theirs = other->color();
  ASSERT_TRUE(step3->Activate(theirs, other->GetComponent<CharacterController>(), Vector3(0, 0, 1), 1));
  CollectiblePlacer::SetCollisionIgnore(mineCollider, step3->blocker.get(), false);

  for (int i = 0; i < 300 && Pos().z > foot.z - 1.5f; ++i) Push({0, 0, -1});
  EXPECT_LT(Pos().z, foot.z - 1.4f) << "held at " << Pos().z << " above step 3 at " << stepThree;
  EXPECT_EQ(StepColor(3), theirs) << "walking down paints nothing";
}
