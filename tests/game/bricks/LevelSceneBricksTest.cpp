// The real first level, headless: the start lays every character's bricks, and the
// player steered by its joystick picks up its own and only its own.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/Joystick.h"
#include "game/bricks/CollectibleBase.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/bricks/ColorPalette.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "engine/core/Random.h"
#include "game/core/GameManager.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::DataHolders::ColorHolder;
using Zelvan::Entity::Collectibles::CollectibleBase;
using Zelvan::Entity::Collectibles::CollectibleSpawnerBase;
using Zelvan::Entity::Collectibles::ICollectible;
using Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler;

namespace {

// The tests read the static registry of bricks, so they need no pointer to the scene's spawner.
class LevelSceneBricksTest : public TestSupport::GameTest {
 protected:
  // Lying bricks by colour.
  static std::map<int, int> LyingByOwner() {
    // Keyed by palette index, which is also the character's index. A colour with no lying brick
    // gets no entry, so the map's size is the number of characters that still have bricks on the
    // ground. Carried bricks and grey ones are not counted.
    std::map<int, int> counts;
    CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) {
      if (!c->OnGround()) return;
      for (int i = 0; i < 6; ++i)
        if (c->Color() == ColorHolder::GetAtlas(i)->atlasColor) ++counts[i];
    });
    return counts;
  }
};

TEST_F(LevelSceneBricksTest, StartLaysSixCharactersWorthAndThePlayerTakesOnlyItsOwn) {
  ASSERT_TRUE(BootToLevel());
  EXPECT_EQ(activeSceneName(), "Level1");
  rt().RunFrames(3);
  StartLevel();
  HoldOpponents();  // only the player takes bricks here
  rt().RunFrames(2);
  std::map<int, int> lying = LyingByOwner();
  ASSERT_EQ(lying.size(), 6u);
  for (auto& [owner, n] : lying) EXPECT_EQ(n, 20) << "character " << owner;

  auto* player = Runtime::FindObjectOfType<PlayerCharacterCollectibleHandler>();
  auto* joystick = Runtime::FindObjectOfType<Joystick>();
  ASSERT_TRUE(player && joystick);
  // Entry 0 of the palette is the player's.
  Color mine = ColorHolder::GetAtlas(0)->atlasColor;
  // A simple steering bot: always towards the nearest own brick that still lies.
  for (int frame = 0; frame < 900 && player->ballCount() < 8; ++frame) {
    // The nearest brick is kept as an offset from the player, not as a place. With frames of 1/60
    // second, the limit of 900 allows 15 seconds of play to gather eight bricks.
    Vector3 from = player->transform()->position(), best;
    float bestD = 1e9f;
    CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) {
      if (!c->OnGround() || c->Color() != mine) return;
      Vector3 d = c->position() - from;
      // Distance is measured along the ground, so a difference in height does not affect which
      // brick is nearest.
      d.y = 0;
      if (d.sqrMagnitude() < bestD) bestD = d.sqrMagnitude(), best = d;
    });
    // World x and z become the stick's x and y, and normalizing keeps the push equally strong
    // however near the brick is.
    joystick->SetInputForTests(Vector2(best.x, best.z).normalized());
    rt().Frame(1.0f / 60);
  }
  // The count rises when a brick is taken, before its arc ends, so the player lets go of the stick
  // and the heights are read only after the arcs are over.
  joystick->SetInputForTests({});
  rt().RunFrames(30);  // the last arcs land
  ASSERT_GE(player->ballCount(), 8);
  const auto& stack = player->_characterCollectibles();
  for (size_t i = 0; i < stack.size(); ++i) {
    ICollectible* c = stack[i].get();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Color(), mine);
    EXPECT_NEAR(c->transform()->localPosition().y, CollectibleBase::VerticalSize * static_cast<float>(i), 1e-3f)
        << "brick " << i;
  }
  // Walking over the others' bricks took none of them.
  lying = LyingByOwner();
  // Indexing the map makes a missing owner read as 0, so a colour that vanished altogether fails
  // here too.
  for (int owner = 1; owner < 6; ++owner) EXPECT_EQ(lying[owner], 20) << "character " << owner;
  // Taken bricks are not replaced: with 8 on the stack, 12 must still lie.
  EXPECT_EQ(lying[0], 20 - player->ballCount());
}

}  // namespace

namespace {

TEST_F(LevelSceneBricksTest, TheBonusSceneLaysNinetyBricksOfThePlayersColour) {
  ASSERT_TRUE(BootToLevel());
  SceneManager::LoadScene("BonusScene");
  rt().RunFrames(3);
  ASSERT_EQ(activeSceneName(), "BonusScene");
  StartLevel();
  rt().RunFrames(2);
  int bricks = 0, players = 0;
  Color mine = ColorHolder::GetAtlas(0)->atlasColor;
  CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) {
    ++bricks;
    // The comparison adds 0 or 1. Both totals being 90 means that no brick has another start
    // colour.
    players += c->StartColor() == mine;
  });
  EXPECT_EQ(bricks, 90);
  EXPECT_EQ(players, 90);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace

namespace {

class DeterminismTest : public LevelSceneBricksTest {
 public:
  std::vector<Vector3> Layout(uint32_t seed) {
    SimulateRestart();
    // Seeding before the boot makes the random draws of loading and laying follow from the seed.
    Random::InitState(seed);
    EXPECT_TRUE(BootToLevel());
    rt().RunFrames(3);
    StartLevel();
    rt().RunFrames(2);
    std::vector<Vector3> out;
    // Positions are kept in registry order, so two layouts are equal only if the bricks were also
    // registered in the same sequence.
    CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) { out.push_back(c->position()); });
    return out;
  }
};

TEST_F(DeterminismTest, TheSameSeedLaysTheSameBricksAndAnotherSeedDoesNot) {
  // The three run from left to right. The second run with seed 7 follows a complete earlier one,
  // so state surviving the restart would show up as a difference between a and b.
  std::vector<Vector3> a = Layout(7), b = Layout(7), c = Layout(8);
  // Six characters with 20 bricks each. This also keeps two empty layouts from passing as equal.
  ASSERT_EQ(a.size(), 120u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// A brick template that does not read, or reads but holds no brick, is reported once
// per spawner, not once per brick it would have laid.
TEST_F(LevelSceneBricksTest, ABadBrickTemplateIsReportedOnceNotPerBrick) {
  // Each case pairs the template's text with a part of the error it must cause: the first is not
  // JSON, the second is valid but lists no components.
  const std::pair<const char*, const char*> cases[] = {
      {"{ not json", "is missing"},
      {R"({"name":"Brick","components":[]})", "has no brick component"},
  };
  // The test overwrites Brick.json, so it works on a copy of the assets.
  UseAssetCopy();
  for (auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    SimulateRestart();
    TestSupport::WriteFile(temp.path() / "assets/prefabs/Brick.json", text);
    ASSERT_TRUE(BootToLevel());
    rt().RunFrames(3);
    // Cleared after the boot, so only errors logged from the start of the game onwards are
    // counted.
    log.Clear();
    Zelvan::Core::GameManager::StartGame();
    rt().RunFrames(2);
    EXPECT_EQ(LyingByOwner().size(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error, message), 1);
    // A few other errors are tolerated, but the limit is far below the 120 that one report per
    // brick would give.
    EXPECT_LE(log.Count(LogLevel::Error), 3);
  }
}

}  // namespace
