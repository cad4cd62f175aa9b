// Every shipped arena, headless, in its real level scene: the start line lies clear
// of bricks, the first stage's bricks spread over the whole stage, and every
// crossing of every stage carries the player (placed in front of it with bricks
// enough, steered by its joystick) to the stage it claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Runtime.h"
#include "engine/ui/Joystick.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CollectibleBase.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/bricks/ColorPalette.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "game/core/Actions.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/level_end/StandingHolder.h"
#include "game/passables/Passables.h"
#include "engine/physics/components/CharacterController.h"
#include "tests/game/GameFixture.h"
#include "tools/author/ArenaDescription.h"

using namespace Engine;
using Zelvan::Core::ActionSchduler;
using Zelvan::Core::ActionType;
using Zelvan::DataHolders::ColorHolder;
using Zelvan::Entity::Collectibles::CollectibleSpawnerBase;
using Zelvan::Entity::Collectibles::ICollectible;
using Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler;
using Zelvan::Entity::Passables::CharacterPassableHandler;
using Zelvan::Entity::Passables::PassableBase;
using Zelvan::Entity::Passables::PassableBridge;
using Zelvan::Entity::Passables::PassableLadder;
namespace fs = std::filesystem;

namespace {

struct ArenaCase {
  const char* arena;
  int level;  // a saved level that plays it
};

// GoogleTest prints a parameter through this operator, so a failure names the arena instead of
// dumping the struct's bytes.
std::ostream& operator<<(std::ostream& o, const ArenaCase& c) { return o << c.arena; }

// Pairs two views of one arena: the parsed description, which supplies the expected geometry, and
// the live level scene, which supplies the player, joystick and crossings. SetUp builds both, so a
// test body can start with the level running.
class ArenaCrossingsTest : public TestSupport::GameTest, public ::testing::WithParamInterface<ArenaCase> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::string error;
    auto loaded = Author::LoadArenaDescription((fs::path(Application::assetsPath()).parent_path() /
                                                "tools/author/arenas" / (std::string(GetParam().arena) + ".arena"))
                                                   .string(),
                                               error);
    ASSERT_TRUE(loaded) << error;
    desc = *loaded;
    // The level has to be saved before booting, since the boot picks the scene's arena from it.
    // The Find below proves that the pair in the parameter list is right; otherwise the
    // description would be compared with a different arena.
    Zelvan::Save::SaveSystem::Level(GetParam().level);
    ASSERT_TRUE(BootToLevel());
    rt().RunFrames(3);
    ASSERT_NE(Runtime::Find(GetParam().arena), nullptr) << "level " << GetParam().level << " plays another arena";
    StartLevel();  // as the tap does: the in-game canvas and its joystick come on
    HoldOpponents();
    rt().RunFrames(2);
    player = Runtime::FindObjectOfType<PlayerCharacterCollectibleHandler>();
    stick = Runtime::FindObjectOfType<Joystick>();
    // A fatal failure in SetUp keeps the test body from running, so the bodies use these pointers
    // without checking them again.
    ASSERT_TRUE(player && stick);
    // The walk goes over every crossing into the final stage, one after the other: the
    // podium's finish would end the race at the first of them.
    for (auto* podium : Runtime::FindObjectsOfType<Zelvan::Entity::Environment::LevelEnd::StandingHolder>())
      if (auto* box = podium->GetComponent<BoxCollider>()) box->SetEnabled(false);
    stage = player->GetComponent<CharacterPassableHandler>();
    ASSERT_NE(stage, nullptr);
  }

  Vector3 Pos() const { return player->transform()->position(); }
  // Reports None when the scheduler has no current action, so callers can compare the result
  // without a null check.
  ActionType Running() const {
    auto* a = player->GetComponent<ActionSchduler>()->CurrentAction();
    return a ? a->Type() : ActionType::None;
  }
  // Steers for exactly one frame of 1/60 s. World x and z become the stick's x and y, and only the
  // direction counts because the vector is normalized. A zero or purely vertical direction centres
  // the stick instead of normalizing a zero vector.
  void Push(Vector3 dir) {
    dir.y = 0;
    stick->SetInputForTests(dir.sqrMagnitude() > 1e-6f ? Vector2(dir.x, dir.z).normalized() : Vector2());
    rt().Frame(1.0f / 60);
  }
  // Moves the player without walking. The facing is flattened so the body stays upright, and the
  // character controller is synced afterwards so that it goes on from the new position.
  void Teleport(Vector3 at, Vector3 facing) {
    player->transform()->SetPosition(at);
    facing.y = 0;
    player->transform()->SetRotation(Quaternion::LookRotation(facing.normalized(), Vector3::up()));
    if (auto* cc = player->GetComponent<CharacterController>()) cc->SyncPosition();
  }
  // Standing on stage i's ground: at its top (the final's, or up its staircase),
  // inside its platform.
  bool OnStage(size_t i, Vector3 p) const {
    // With the ground at height 3, an ordinary stage accepts heights between 2.65 and 3.35. The
    // final stage keeps only the lower limit, so a player at 5 on its staircase still counts.
    const Author::StageDesc& s = desc.stages[i];
    const float dy = p.y - static_cast<float>(s.at.y);
    const bool level = s.isFinal ? dy > -0.35f : std::fabs(dy) < 0.35f;
    return level && p.x > s.minX() && p.x < s.maxX() && p.z > s.minZ() && p.z < s.maxZ();
  }

  Author::ArenaDesc desc;
  PlayerCharacterCollectibleHandler* player = nullptr;
  Joystick* stick = nullptr;
  // The player's passable handler, not a stage: its stageIndex tells which stage the player counts
  // as being on.
  CharacterPassableHandler* stage = nullptr;
};

TEST_P(ArenaCrossingsTest, TheStartLineLiesClearAndTheFirstStagesBricksSpreadOverIt) {
  const Author::StageDesc& first = desc.stages[0];
  std::vector<float> xs;
  CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) {
    // Bricks that are carried or otherwise off the ground, and those not available for index 0,
    // are left out of the count.
    if (!c->OnGround() || !c->CheckAvailable(0)) return;
    Vector3 p = c->position();
    EXPECT_GE(p.z, Author::kStartLineZ + Author::kStartClearance - 0.01) << "a brick at the start line";
    xs.push_back(p.x);
  });
  ASSERT_EQ(xs.size(), 120u) << "six characters' bricks";
  // Every quarter of the stage's width holds bricks, whatever its spot groups.
  std::set<int> quarters;
  // On a stage 20 wide starting at x = -10, a brick at x = 3 gives 13 / 20 * 4 = 2.6, so quarter
  // 2. One exactly on the right edge would give 4 and is clamped to 3.
  for (float x : xs) quarters.insert(std::clamp(static_cast<int>((x - first.minX()) / first.size.x * 4), 0, 3));
  EXPECT_EQ(quarters.size(), 4u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Takes the crossings one by one: set the stage index, hand out bricks, place the player at the
// approach, steer until the index changes, then let the player settle and check where it stands.
// The order matters, as every crossing starts from the state the previous one left behind.
TEST_P(ArenaCrossingsTest, EveryCrossingCarriesThePlayerToTheStageItClaims) {
  const int stages = static_cast<int>(Arena::_holders.size());
  ASSERT_EQ(stages, static_cast<int>(desc.StageCount()));
  int crossed = 0;
  for (int i = 0; i < stages; ++i) {
    GameObject* list = Arena::GetPassableHolderFromIndex(i);
    ASSERT_NE(list, nullptr);
    std::vector<PassableBase*> passables;
    list->GetComponentsInChildren(passables, true);
    EXPECT_GE(passables.size(), 3u) << "stage " << i;
    for (PassableBase* p : passables) {
      SCOPED_TRACE(p->name());
      ASSERT_FALSE(p->rejected());
      EXPECT_EQ(p->StageIndex(), i);
      // A crossing on stage 1 with a pass amount of 2 has to end on stage 3, not merely on the
      // next one.
      const int target = i + p->StagePassAmount();
      Transform* points = p->transform()->Find("AITargetPoints");
      ASSERT_NE(points, nullptr);
      const Vector3 approach = points->Find("Point2")->position(), arrival = points->Find("Point1")->position();
      const Vector3 forward = p->transform()->forward();
      const bool bridge = dynamic_cast<PassableBridge*>(p) != nullptr;
      const bool ladder = dynamic_cast<PassableLadder*>(p) != nullptr;
      // The previous crossing left the index at its own target. Without this reset, a second
      // crossing to the same target would end the steering loop before its first frame and pass
      // untested.
      stage->stageIndex = i;
      // Tops the stack up to two more than the crossing has placers: with 10 placers and 4 bricks
      // held, it asks for 8 more. A player who already has enough gets none.
      if (p->placers().size() > static_cast<size_t>(player->ballCount()))
        player->AddHackyCollectible(static_cast<int>(p->placers().size()) + 2 - player->ballCount());
      rt().RunFrames(2);
      Teleport(approach, forward);
      rt().RunFrames(2);
      const Vector3 origin = p->transform()->position();
      bool carried = false;
      // Gives up after 1500 frames, 25 simulated seconds, so a crossing that leads nowhere fails
      // at the assertion below instead of hanging.
      for (int frame = 0; frame < 1500 && stage->stageIndex != target; ++frame) {
        if (Running() == ActionType::PathFollowMovement) carried = true;
        // Once a path has taken over, the stick is released, so the arrival is owed to the path
        // alone. A ladder keeps being pushed even while it carries.
        if (carried && !ladder) {
          Push({});
          continue;
        }
        // Along the crossing's centre line, pulled back onto it when off to a side.
        Vector3 off = Pos() - origin;
        // Up cross forward points to the crossing's side. Half a unit off centre gives a
        // correction as long as forward itself, so the player heads back at 45 degrees; the
        // further off, the sharper the turn.
        Vector3 side = Vector3::Cross(Vector3::up(), forward);
        float lateral = Vector3::Dot(off, side);
        Push(forward - side * (lateral * 2.0f));
      }
      ASSERT_EQ(stage->stageIndex, target) << "at " << Pos().x << ", " << Pos().y << ", " << Pos().z;
      // Then it walks on: standing on the stage reached, near the crossing's arrival.
      for (int frame = 0; frame < 300 && Running() != ActionType::FreeMovement; ++frame) {
        carried |= Running() == ActionType::PathFollowMovement;
        Push({});
      }
      carried |= Running() == ActionType::PathFollowMovement;
      EXPECT_EQ(carried, !bridge) << "bridges are walked, paths carry";
      if (bridge) {
        for (const auto& step : p->placers()) EXPECT_EQ(step.get()->Color(), player->color()) << "built on the way up";
      }
      // Half a second more before the position is checked. On a bridge the player walks on, since
      // nothing carries it off the end; elsewhere it stands still and must not slide or fall off
      // the stage.
      for (int frame = 0; frame < 30; ++frame) Push(bridge ? forward : Vector3());
      EXPECT_TRUE(OnStage(static_cast<size_t>(target), Pos()))
          << "at " << Pos().x << ", " << Pos().y << ", " << Pos().z << ", arrival " << arrival.x << ", " << arrival.y
          << ", " << arrival.z;
      ++crossed;
    }
  }
  // The sum of the minimum of three per stage checked above: four stages need at least 12
  // completed crossings.
  EXPECT_GE(crossed, 3 * stages);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Each arena is paired with one saved level that plays it. The arena name becomes the test's
// suffix, so it must be unique here and made of characters GoogleTest allows in names.
INSTANTIATE_TEST_SUITE_P(ShippedArenas, ArenaCrossingsTest,
                         ::testing::Values(ArenaCase{"Guide0", 0}, ArenaCase{"Guide1", 1}, ArenaCase{"Guide2", 2},
                                           ArenaCase{"Pre0", 3}, ArenaCase{"Pre1", 6}, ArenaCase{"Main0", 9},
                                           ArenaCase{"Main1", 12}, ArenaCase{"Main2", 15}, ArenaCase{"Main3", 18},
                                           ArenaCase{"Main4", 21}, ArenaCase{"Main5", 24}),
                         [](const auto& info) { return std::string(info.param.arena); });

}  // namespace
