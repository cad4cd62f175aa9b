// Laying out the stages: the level start, stage changes, eliminations, the bonus
// timer's top-up and areas that run out of spots.
#include <gtest/gtest.h>

#include "engine/core/Random.h"

#include <algorithm>
#include <set>

#include "engine/core/Runtime.h"
#include "game/bricks/BonusCollectibleSpawner.h"
#include "game/level_end/AILevelEndBehaviour.h"
#include "game/level_end/UIBonusTimer.h"
#include "game/passables/CharacterPassableHandler.h"
#include "tests/game/bricks/BrickStage.h"

using namespace Engine;
using namespace Zelvan::Entity::Collectibles;
using Zelvan::DataHolders::ColorHolder;
using Zelvan::Entity::Environment::LevelEnd::AILevelEndBehaviour;
using Zelvan::Entity::Passables::CharacterPassableHandler;

namespace {

class SpawnerTest : public TestSupport::BrickTest {
 protected:
  int CountOn(Color c, int stage) const {
    int n = 0;
    for (Brick* b : Registered()) n += b->Color() == c && b->CheckAvailable(stage) ? 1 : 0;
    return n;
  }
  // Stands on lying bricks of the character's colour until it carries `count` more
  // (a spot may yield two at once), keeping 2.5 m away from the bricks in `avoid`.
  void Collect(GameObject* who, int count, const std::vector<Brick*>& avoid = {}) {
    Handler* h = HandlerOf(who);
    int want = h->ballCount() + count;
    while (h->ballCount() < want) {
      Brick* next = nullptr;
      for (Brick* b : Showing(h->color())) {
        bool clear = std::all_of(avoid.begin(), avoid.end(),
                                 [&](Brick* a) { return Vector3::Distance(a->position(), b->position()) > 2.5f; });
        if (b->OnGround() && clear) next = b;
      }
      ASSERT_NE(next, nullptr);
      Teleport(who, next->position() - Vector3(0, 0.35f, 0));
      rt().RunFrames(2);
    }
  }
};

struct FieldCase {
  int characters;
  int each;
};

class LevelStartTest : public SpawnerTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(LevelStartTest, StageZeroHoldsSixCharactersWorthInTheirColours) {
  Layout l;
  l.characters = GetParam().characters;
  Build(l);
  StartLevel();
  EXPECT_TRUE(log.Contains("Message Receveived by Spawner"));
  EXPECT_TRUE(log.Contains("Main Spawner Spawning"));
  std::vector<Brick*> all = Registered();
  EXPECT_EQ(static_cast<int>(all.size()), GetParam().each * GetParam().characters);
  for (GameObject* c : characters) EXPECT_EQ(CountOn(ColorOf(c), 0), GetParam().each) << c->name();
  // Each brick lies 0.35 above a distinct spot of stage 0, under the spawner.
  std::set<std::pair<int, int>> spots;
  for (Brick* b : all) {
    Vector3 p = b->position();
    EXPECT_NEAR(p.y, 0.35f, 1e-4f);
    EXPECT_EQ(b->startPosition(), p);
    EXPECT_EQ(b->transform()->parent(), spawnerObject->transform());
    EXPECT_TRUE(b->OnGround());
    spots.insert({static_cast<int>(std::lround(p.x * 10)), static_cast<int>(std::lround(p.z * 10))});
  }
  EXPECT_EQ(spots.size(), all.size());
}

INSTANTIATE_TEST_SUITE_P(Fields, LevelStartTest,
                         ::testing::Values(FieldCase{1, 120}, FieldCase{3, 40}, FieldCase{4, 30}, FieldCase{5, 24},
                                           FieldCase{6, 20}));

// The authored arenas with their stored spots, not a test stage.
TEST_F(SpawnerTest, EveryAuthoredArenaTakesTheFullFieldOnItsFirstStage) {
  for (const char* name : {"Guide0", "Main0", "Main1", "Main2", "Main4", "Pre1"}) {
    SCOPED_TRACE(name);
    Runtime::Reset();
    CollectibleSpawnerBase::ResetForTests();
    log.Clear();
    GameObject::Create("Palette")->AddComponent<ColorHolder>()->applyDefaultChoice = true;
    GameObject* arena = Runtime::Instantiate(Runtime::LoadPrefab(std::string("prefabs/arenas/") + name + ".json"));
    ASSERT_NE(arena, nullptr);
    Runtime::Instantiate(Runtime::LoadPrefab("prefabs/Characters.json"), {0, 0, 7}, Quaternion::identity());
    Runtime::Instantiate(Runtime::LoadPrefab("prefabs/BrickSpawner.json"));
    rt().RunFrames(1);
    StartLevel();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    std::vector<Brick*> all = Registered();
    EXPECT_EQ(all.size(), 120u);
    std::vector<Area*> found;
    arena->GetComponentsInChildren(found);
    ASSERT_FALSE(found.empty());
    for (Brick* b : all) EXPECT_TRUE(b->CheckAvailable(0));
    EXPECT_EQ(found[0]->currentSpawnPositionIndex(), 119);
  }
}

TEST_F(SpawnerTest, AStageChangeClearsOnlyTheCharactersLyingBricksAndLaysAFreshSet) {
  Build();
  StartLevel();
  Handler* h = HandlerOf(player);
  Color mine = h->color();
  // Three knocked off (grey, still registered with the player's material), two carried.
  Collect(player, 3);
  rt().RunFrames(20);
  std::vector<Brick*> grey;
  for (const auto& b : h->_characterCollectibles()) grey.push_back(dynamic_cast<Brick*>(b.get()));
  // A knock-back can throw a brick off the stage, where it falls for good; a fixed
  // seed keeps this scene's three on it.
  Engine::Random::InitState(11);
  h->GetHitByAnother(300.25f, player->transform()->position(), 35);
  bool landed =
      rt().RunUntil([&] { return std::none_of(grey.begin(), grey.end(), [](Brick* b) { return b->IsTaken; }); }, 600);
  ASSERT_TRUE(landed);
  for (Brick* b : grey) ASSERT_EQ(b->Color(), ColorHolder::NotrColor);
  Collect(player, 2, grey);
  std::vector<Handle<Brick>> carried;
  for (const auto& b : h->_characterCollectibles()) carried.emplace_back(dynamic_cast<Brick*>(b.get()));
  std::vector<Handle<Brick>> greyHandles(grey.begin(), grey.end());

  CharacterPassableHandler::OnCharacterStageChange.Raise(h->atlas(), areas[2], true, h->_characterCollectibles(), 2);
  rt().RunFrames(1);
  for (const auto& g : greyHandles) EXPECT_FALSE(g);
  for (const auto& c : carried) {
    ASSERT_TRUE(c);
    EXPECT_TRUE(CollectibleSpawnerBase::_collectibles.Contains(c.get()));
  }
  const int n = static_cast<int>(carried.size());
  EXPECT_EQ(h->ballCount(), n);
  EXPECT_EQ(CountOn(mine, 0), n);  // only the carried ones are left on stage 0
  EXPECT_EQ(CountOn(mine, 2), 20);
  int fresh = 0;
  for (Brick* b : Showing(mine))
    if (b->CheckAvailable(2)) {
      ++fresh;
      EXPECT_TRUE(b->OnGround());
      EXPECT_NEAR(b->position().z, 120.0f, 5.0f);  // on stage 2's area
    }
  EXPECT_EQ(fresh, 20);
  for (size_t i = 1; i < characters.size(); ++i) EXPECT_EQ(CountOn(ColorOf(characters[i]), 0), 20);

  // Into a stage without a spawn area: cleared, nothing laid.
  CharacterPassableHandler::OnCharacterStageChange.Raise(h->atlas(), nullptr, false, h->_characterCollectibles(), 3);
  rt().RunFrames(1);
  EXPECT_EQ(static_cast<int>(Showing(mine).size()), n);
}

TEST_F(SpawnerTest, AKnockOutHandsTheFallenColoursBricksToTheKnocker) {
  Build();
  StartLevel();
  GameObject* fallen = characters[1];
  Color f = ColorOf(fallen), k = ColorOf(player);
  Collect(fallen, 2);
  rt().RunFrames(20);
  std::vector<Brick*> carried;
  for (const auto& b : HandlerOf(fallen)->_characterCollectibles()) carried.push_back(dynamic_cast<Brick*>(b.get()));
  MaterialPtr fallenMaterial = HandlerOf(fallen)->mat();

  AILevelEndBehaviour::OnDestroyFromFall.Raise(f, k);
  int lying = 0;
  for (Brick* b : Registered()) {
    if (CollectibleSpawnerBase::_collectibles.MaterialOf(b) != fallenMaterial) continue;
    EXPECT_EQ(b->StartColor(), k);
    EXPECT_EQ(b->startMaterial(), HandlerOf(player)->mat());
    if (b->OnGround()) {
      ++lying;
      EXPECT_EQ(b->Color(), k);
    }
  }
  EXPECT_EQ(lying, 20 - static_cast<int>(carried.size()));
  for (Brick* b : carried) EXPECT_EQ(b->Color(), f);  // keeps its look until it returns

  // The knocker's stage change leaves them: they stay registered with the fallen material.
  Handler* kh = HandlerOf(player);
  CharacterPassableHandler::OnCharacterStageChange.Raise(kh->atlas(), areas[1], true, kh->_characterCollectibles(), 1);
  rt().RunFrames(1);
  EXPECT_EQ(CountOn(k, 0), lying);
  EXPECT_EQ(CountOn(k, 1), 20);

  // A carried one, spent on its stage, comes home in the knocker's colour.
  AddStepSlot({-20, 0, 0});
  Teleport(fallen, {-20, 0, -3});
  WalkTo(fallen, {-20, 0, 0});
  rt().RunFrames(2);
  Brick* home = carried.back();
  EXPECT_TRUE(home->OnGround());
  EXPECT_EQ(home->Color(), k);
}

TEST_F(SpawnerTest, ASelfFallDestroysEveryBrickOfTheFallenColour) {
  Build();
  StartLevel();
  GameObject* fallen = characters[2];
  Color f = ColorOf(fallen);
  Collect(fallen, 3);
  ASSERT_EQ(HandlerOf(fallen)->ballCount(), 3);
  size_t before = Registered().size();
  AILevelEndBehaviour::FellItsef.Raise(f);
  EXPECT_EQ(HandlerOf(fallen)->ballCount(), 0);
  EXPECT_TRUE(Showing(f).empty());
  EXPECT_EQ(Registered().size(), before - 20);
  rt().RunFrames(1);
  for (Brick* b : Runtime::FindObjectsOfType<Brick>()) EXPECT_NE(b->Color(), f);
}

TEST_F(SpawnerTest, RunningOutOfSpotsEndsOnlyThatLayOut) {
  Layout l;
  l.spots = {50, 15, 60};
  Build(l);
  StartLevel();
  EXPECT_TRUE(log.Contains(" Arena's spawn Positions less then index "));
  EXPECT_EQ(CountOn(ColorOf(characters[0]), 0), 20);
  EXPECT_EQ(CountOn(ColorOf(characters[1]), 0), 20);
  EXPECT_EQ(CountOn(ColorOf(characters[2]), 0), 10);
  for (size_t i = 3; i < characters.size(); ++i) EXPECT_EQ(CountOn(ColorOf(characters[i]), 0), 0);

  // A stage with 15 spots: the first arrival gets 15, the next none, the one after
  // on another stage its full set.
  Handler* a = HandlerOf(characters[0]);
  Handler* b = HandlerOf(characters[1]);
  Handler* c = HandlerOf(characters[2]);
  CharacterPassableHandler::OnCharacterStageChange.Raise(a->atlas(), areas[1], true, a->_characterCollectibles(), 1);
  CharacterPassableHandler::OnCharacterStageChange.Raise(b->atlas(), areas[1], true, b->_characterCollectibles(), 1);
  CharacterPassableHandler::OnCharacterStageChange.Raise(c->atlas(), areas[2], true, c->_characterCollectibles(), 2);
  EXPECT_EQ(CountOn(a->color(), 1), 15);
  EXPECT_EQ(CountOn(b->color(), 1), 0);
  EXPECT_EQ(CountOn(b->color(), 0), 0);  // cleared all the same
  EXPECT_EQ(CountOn(c->color(), 2), 20);
}

class BonusTest : public SpawnerTest {
 protected:
  void SetUp() override {
    SpawnerTest::SetUp();
    Layout l;
    l.bonus = true;
    l.characters = 1;
    l.countForEachPlayer = 40;
    Build(l);
    StartLevel();
  }
};

TEST_F(BonusTest, TheLevelStartLaysThePlayersColour) {
  EXPECT_TRUE(log.Contains("Bonus Spawner Spawning"));
  EXPECT_EQ(CollectibleSpawnerBase::PlayerBallCountForEachStage, 90);
  EXPECT_EQ(CollectibleSpawnerBase::BallCount(), 180);
  EXPECT_EQ(Registered().size(), 40u);
  // Bonus bricks keep their authored look and anybody may take them.
  for (Brick* b : Registered()) EXPECT_TRUE(b->CheckAvailable(Color::black(), false));
  // AddHackyCollectible needs the main spawner: nothing here.
  HandlerOf(player)->AddHackyCollectible(3);
  rt().RunFrames(3);
  EXPECT_EQ(Registered().size(), 40u);
}

struct TopUpCase {
  int taken;
  int left;
};

class TopUpTest : public BonusTest, public ::testing::WithParamInterface<TopUpCase> {};

TEST_P(TopUpTest, TheTimerKeepsTakenBricksAndTopsUpInRegistryOrder) {
  // Two bricks vanish and two come back: the new ones take the freed places, the
  // last freed first, so registry order is not creation order.
  std::vector<Brick*> all = Registered();
  Transform* holder = HandlerOf(player)->collectibleHolder()->holderTransform();
  for (int i : {3, 7}) {
    bool notr;
    ASSERT_TRUE(all[static_cast<size_t>(i)]->GetCollectible(holder, ColorOf(player), {}, notr));
    all[static_cast<size_t>(i)]->ReturnStartPosition(0);
  }
  spawner->SpawnCollectible({30, 0, 30}, HandlerOf(player)->atlas(), 0, true);
  spawner->SpawnCollectible({31, 0, 30}, HandlerOf(player)->atlas(), 0, true);
  std::vector<Brick*> order = Registered();
  ASSERT_EQ(order.size(), 40u);
  EXPECT_NEAR(order[7]->position().x, 30.0f, 1e-4f);
  EXPECT_NEAR(order[3]->position().x, 31.0f, 1e-4f);

  // Take bricks from the back of the order, so "the first available" is not trivially the front.
  std::vector<Brick*> taken;
  for (int i = 0; i < GetParam().taken; ++i) {
    Brick* b = order[order.size() - 1 - static_cast<size_t>(i) * 2];
    bool notr;
    ASSERT_TRUE(b->GetCollectible(holder, ColorOf(player), {}, notr));
    taken.push_back(b);
  }
  std::vector<Brick*> expect = taken;
  int room = GetParam().left - GetParam().taken;
  for (Brick* b : order)
    if (room > 0 && b->OnGround()) {
      expect.push_back(b);
      --room;
    }
  UIBonusTimer::OnTimerFinished.Raise();
  std::vector<Brick*> left = Registered();
  EXPECT_EQ(static_cast<int>(left.size()), GetParam().left);
  for (Brick* b : expect) EXPECT_NE(std::find(left.begin(), left.end(), b), left.end());
  rt().RunFrames(1);
  EXPECT_EQ(static_cast<int>(Runtime::FindObjectsOfType<Brick>().size()), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Bonus, TopUpTest,
                         ::testing::Values(TopUpCase{3, 20}, TopUpCase{15, 20}, TopUpCase{16, 16}, TopUpCase{0, 20}));

}  // namespace
