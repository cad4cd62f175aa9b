// The arena: its list of spawn areas and GetNext, the crossing lists, the levels
// without obstacles, the theme switch, and the choice of the arena for a level.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SourceNode.h"
#include "game/bricks/Arena.h"
#include "game/bricks/ArenaSpawner.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/passables/GenericObstacle.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Entity::Environment::CollectibleSpawnAreaBase;
using Zelvan::Entity::Environment::ICollectiblePositionHolder;
using Zelvan::Entity::Environment::Spawners::ArenaSpawner;
using Zelvan::Save::SaveSystem;
using List = ArenaSpawner::ArenaList;

namespace {

class ArenaTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Several tests write prefabs/arenas/A.json with different stage counts (3, 2 and 1), so a
    // template cached by an earlier test must not be handed to the next.
    ClearPrefabCache();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, while the base fixture is still in place.
    ClearPrefabCache();
    GameTest::TearDown();
  }

  // An arena of `areas` stages named <prefix>_Stage<i>, each with a crossing list,
  // an obstacle group on the first stage and a theme handler with three themes.
  void WriteArena(const std::string& prefix, int areas) {
    std::string stages;
    for (int i = 0; i < areas; ++i) {
      std::string name = prefix + "_Stage" + std::to_string(i);
      // The spots file carries the stage's own name, and the area component below is given no
      // path, so the two names have to stay equal.
      WriteAsset("Resources/CollectiblePositionDatas/" + name + ".json", "{\"positions\": [[0, 0, 0], [1, 0, 0]]}");
      // Stage i stands at z = 20 * i, which puts stage 0 at the arena's own origin. Each entry
      // ends with a comma, so something must follow the stages in the child list.
      stages +=
          "{\"name\": \"" + name + "\", \"position\": [0, 0, " + std::to_string(i * 20) +
          "], \"components\": [{\"type\": \"Zelvan.Entity.Environment.GridCollectibleSpawnArea\"}],"
          " \"children\": [{\"name\": \"Ground\"}, {\"name\": \"Crossings\", \"children\": [{\"name\": \"Bridge0\"}]}" +
          (i == 0 ? std::string(", {\"name\": \"Obstacles\", \"components\": [{\"type\": \"GenericObstacle\"}],"
                                " \"children\": [{\"name\": \"Post\"}]}")
                  : std::string()) +
          "]},";
    }
    // The stages are written ahead of "Final" and "Themes", so child i of the arena is stage i.
    // "Final" also closes the comma left by the last stage.
    WriteAsset("prefabs/arenas/" + prefix + ".json",
               "{\"name\": \"" + prefix +
                   "\", \"components\": [{\"type\": \"Arena\", \"spawnPosition\": [5, 1, -2]}],"
                   " \"children\": [" +
                   stages +
                   "{\"name\": \"Final\"},"
                   " {\"name\": \"Themes\", \"components\": [{\"type\": \"Zelvan.Entity.Environment.ThemeHandler\"}],"
                   "  \"children\": [{\"name\": \"Theme0\"}, {\"name\": \"Theme1\"}, {\"name\": \"Theme2\"}]}]}");
  }

  GameObject* Spawn(const std::string& prefix) {
    return Runtime::Instantiate(Runtime::LoadPrefab("prefabs/arenas/" + prefix + ".json"));
  }

  // Relies on the stages being the first children. The result is returned as the interface type,
  // so it can be compared directly with the pointers in the arena's list.
  static ICollectiblePositionHolder* Area(GameObject* arena, int i) {
    return arena->transform()->GetChild(i)->gameObject()->GetComponent<CollectibleSpawnAreaBase>();
  }
};

TEST_F(ArenaTest, ListsItsAreasInHierarchyOrderAndWalksThem) {
  WriteArena("A", 3);
  GameObject* arena = Spawn("A");
  ASSERT_TRUE(arena);
  ASSERT_EQ(Arena::_holders.size(), 3u);
  auto *a0 = Area(arena, 0), *a1 = Area(arena, 1), *a2 = Area(arena, 2);
  EXPECT_EQ(Arena::HolderAt(0), a0);
  EXPECT_EQ(Arena::HolderAt(2), a2);
  EXPECT_EQ(a2->StageIndex(), 2);

  EXPECT_EQ(Arena::GetNext(a0, 1), a1);
  EXPECT_EQ(Arena::GetNext(a0, 2), a2);
  EXPECT_EQ(Arena::GetNext(a1, 1), a2);
  EXPECT_EQ(Arena::GetNext(a2, 1), nullptr) << "the last area has no next";
  EXPECT_EQ(Arena::GetNext(nullptr, 1), nullptr);
  EXPECT_EQ(Arena::GetNext(a1, 2), nullptr) << "past the end is none, not a crash";
  // The count spans all the GetNext calls above: three of them answer null, yet only one error is
  // logged in total.
  EXPECT_EQ(log.Count(LogLevel::Error, "Arena.GetNext"), 1);

  // The crossings are looked up by stage index, and the parent's name proves which stage they came
  // from. Index 3 is one past the last stage and gives null.
  GameObject* crossings = Arena::GetPassableHolderFromIndex(1);
  ASSERT_TRUE(crossings);
  EXPECT_EQ(crossings->name(), "Crossings");
  EXPECT_EQ(crossings->transform()->parent()->gameObject()->name(), "A_Stage1");
  EXPECT_EQ(Arena::GetPassableHolderFromIndex(3), nullptr);
}

TEST_F(ArenaTest, AnAreaOfAnotherArenaOrAOneAreaListHasNoNext) {
  WriteArena("Old", 3);
  // This arena stays alive for the rest of the test, so its area is a valid pointer that is merely
  // absent from the newer lists.
  GameObject* old = Spawn("Old");
  ICollectiblePositionHolder* stale = Area(old, 0);
  WriteArena("One", 1);
  GameObject* one = Spawn("One");
  ASSERT_EQ(Arena::_holders.size(), 1u) << "the list belongs to the arena created last";
  // One step from index 0 already lands on 1, the size of the list.
  EXPECT_EQ(Arena::GetNext(Area(one, 0), 1), nullptr);
  EXPECT_EQ(Arena::GetNext(stale, 1), nullptr);

  // A three-area list has room for a step from index 0, the stale area's place in its own arena.
  // The null answer must therefore come from the area not being found, not from the list being too
  // short.
  WriteArena("New", 3);
  Spawn("New");
  EXPECT_EQ(Arena::GetNext(stale, 1), nullptr) << "not in this arena's list";
}

// The block is level / 39 in whole numbers, and an odd block drops the obstacles: 38 is in block
// 0, 39 and 77 in block 1, 78 in block 2, 117 and 155 in block 3, 156 in block 4.
TEST_F(ArenaTest, ObstaclesAreGoneInEveryOddBlockOf39Levels) {
  struct Case {
    int level;
    bool kept;
  };
  WriteArena("A", 2);
  for (Case c : {Case{0, true}, Case{38, true}, Case{39, false}, Case{77, false}, Case{78, true}, Case{117, false},
                 Case{155, false}, Case{156, true}}) {
    SCOPED_TRACE(c.level);
    // Saved before the arena is created, since the arena decides about its obstacles from the
    // saved level.
    SaveSystem::Level(c.level);
    GameObject* arena = Spawn("A");
    // Counting waits for one frame, so the removal does not have to be complete the moment the
    // arena is created.
    rt().RunFrames(1);
    std::vector<GenericObstacle*> groups;
    // Inactive objects are included, so obstacles that were only switched off would still be
    // counted and fail the odd blocks.
    arena->GetComponentsInChildren(groups, true);
    EXPECT_EQ(groups.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(arena->transform()->Find("A_Stage0/Obstacles/Post") != nullptr, c.kept);
    // The frame after the destroy lets the old arena go before the next case creates one of the
    // same name.
    Runtime::Destroy(arena);
    rt().RunFrames(1);
  }
}

TEST_F(ArenaTest, OnlyTheThemeOfTheSavedLevelShows) {
  WriteArena("A", 1);
  // Levels past 2 check the wrap: 5 shows theme 2 and 7 shows theme 1.
  for (int level : {0, 1, 2, 5, 7}) {
    SCOPED_TRACE(level);
    SaveSystem::Level(level);
    GameObject* arena = Spawn("A");
    Transform* themes = arena->transform()->Find("Themes");
    // No frame has run since the arena was created, so the theme must already be chosen during
    // instantiation.
    for (int t = 0; t < 3; ++t) EXPECT_EQ(themes->GetChild(t)->gameObject()->activeSelf(), t == level % 3);
    Runtime::Destroy(arena);
    rt().RunFrames(1);
  }
}

// A step slot as far as counting goes.
class CountedStep : public Behaviour, public Zelvan::Entity::Collectibles::Placers::ICollectiblePlacer {
 public:
  bool Activate(Engine::Color, Collider*, Vector3, int) override { return false; }
  bool IsLastOneBeforeGate() const override { return false; }
  void IsLastOneBeforeGate(bool) override {}
  Engine::Color Color() const override { return {}; }
  bool IsLadder() const override { return false; }
  void ResizeCollider() override {}
};

TEST_F(ArenaTest, CountsEveryStepSlotInTheArenaWhenCreated) {
  GameObject* root = GameObject::Create("Arena");
  // The arena counts when it wakes, so it stays inactive until every slot is in place.
  root->SetActive(false);
  auto* arena = root->AddComponent<Arena>();
  for (int b = 0; b < 2; ++b) {
    GameObject* bridge = GameObject::Create("Bridge" + std::to_string(b), root->transform());
    // The bridges get 5 and 6 slots. With the one on the inactive child that makes 12; the slot on
    // "Elsewhere" is outside the arena and must not be counted.
    for (int k = 0; k < 5 + b; ++k) GameObject::Create("Step", bridge->transform())->AddComponent<CountedStep>();
  }
  GameObject* hidden = GameObject::Create("Hidden", root->transform());
  hidden->SetActive(false);
  hidden->AddComponent<CountedStep>();
  GameObject::Create("Elsewhere")->AddComponent<CountedStep>();
  root->SetActive(true);
  EXPECT_EQ(arena->stepSlotCount(), 12);
}

// ---- Choosing the arena ---------------------------------------------------

struct ChoiceCase {
  int level, g, p, m;
  bool pre;
  List list;
  int index;
};

TEST(ArenaChoice, FollowsTheLevelThroughTheThreeLists) {
  // With 3 guide, 2 introductory and 6 main arenas, the guide list lasts one level per arena and
  // the others three, so the main list starts at 3 + 2 * 3 = 9. Level 26 gives (26 - 9) / 3 = 5,
  // and level 27 gives 6, which wraps to 0. Without the introductory list the main one starts at
  // 3, so level 6 gives index 1.
  const ChoiceCase cases[] = {
      {0, 3, 2, 6, true, List::Guide, 0}, {2, 3, 2, 6, true, List::Guide, 2}, {3, 3, 2, 6, true, List::Pre, 0},
      {4, 3, 2, 6, true, List::Pre, 0},   {5, 3, 2, 6, true, List::Pre, 0},   {6, 3, 2, 6, true, List::Pre, 1},
      {7, 3, 2, 6, true, List::Pre, 1},   {8, 3, 2, 6, true, List::Pre, 1},   {9, 3, 2, 6, true, List::Main, 0},
      {11, 3, 2, 6, true, List::Main, 0}, {12, 3, 2, 6, true, List::Main, 1}, {26, 3, 2, 6, true, List::Main, 5},
      {27, 3, 2, 6, true, List::Main, 0},  // the main list wraps
      {3, 3, 2, 6, false, List::Main, 0}, {5, 3, 2, 6, false, List::Main, 0}, {6, 3, 2, 6, false, List::Main, 1},
      {0, 0, 0, 2, true, List::Main, 0},  {7, 0, 0, 2, true, List::Main, 0},  {0, 3, 2, 0, true, List::Guide, 0},
      {9, 3, 2, 0, true, List::None, 0},  // nothing to choose from
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " G " << c.g << " P " << c.p << " M " << c.m
                                    << (c.pre ? " pre" : ""));
    ArenaSpawner::Choice got = ArenaSpawner::Choose(c.level, c.g, c.p, c.m, c.pre);
    EXPECT_EQ(got.list, c.list);
    // With no list chosen the index means nothing, so it is not compared.
    if (c.list != List::None) {
      EXPECT_EQ(got.index, c.index);
    }
  }
}

TEST_F(ArenaTest, TheSpawnerCreatesTheChosenTemplateAtItsSpawnPosition) {
  WriteArena("G0", 1);
  WriteArena("G1", 1);
  WriteArena("P0", 1);
  WriteArena("M0", 1);
  WriteArena("M1", 1);
  auto spawn = [&](int level) {
    SaveSystem::Level(level);
    GameObject* go = GameObject::Create("ArenaSpawner");
    // The spawner works as it wakes: the lists must be filled before it is activated, and the
    // arena can be read right afterwards.
    go->SetActive(false);
    auto* s = go->AddComponent<ArenaSpawner>();
    s->_3StageArenasGuide = {"prefabs/arenas/G0.json", "prefabs/arenas/G1.json"};
    s->_3StageArenasPre = {"prefabs/arenas/P0.json"};
    s->_3StageArenas = {"prefabs/arenas/M0.json", "prefabs/arenas/M1.json"};
    go->SetActive(true);
    return s->spawnedArena();
  };
  // The expectations below need the introductory list switched on; without it level 4 would fall
  // to M0 instead of P0.
  ASSERT_TRUE(Zelvan::Core::GameManager::gameParam().useStagePre());
  // Two guide arenas cover levels 0 and 1, the introductory one covers 2 to 4, and the main list
  // starts at 5. Level 8 is then (8 - 5) / 3 = 1, which is M1.
  EXPECT_EQ(spawn(1)->name(), "G1");
  EXPECT_EQ(spawn(4)->name(), "P0");
  EXPECT_EQ(spawn(5)->name(), "M0");
  GameObject* arena = spawn(8);
  ASSERT_TRUE(arena);
  EXPECT_EQ(arena->name(), "M1");
  EXPECT_EQ(arena->transform()->position(), Vector3(5, 1, -2));
  EXPECT_EQ(arena->transform()->rotation(), Quaternion::identity());
  // The areas woke in place: their spots are already in world space.
  auto* area = arena->transform()->GetChild(0)->gameObject()->GetComponent<CollectibleSpawnAreaBase>();
  ASSERT_TRUE(area && area->CollectiblePositions);
  // Stage 0 and its spots have local z 0, so world z equals the -2 of the spawn position. An area
  // that woke before the arena was placed would have kept 0.
  for (const Vector3& p : *(*area->CollectiblePositions)[0].spawnPositions) EXPECT_EQ(p.z, -2.0f);

  GameObject* go = GameObject::Create("Broken");
  go->SetActive(false);
  // Only the main list is filled, with a single entry, so whatever the level the choice falls on
  // the missing prefab. The level is still 8 from the last spawn, which is the number the message
  // must carry.
  go->AddComponent<ArenaSpawner>()->_3StageArenas = {"prefabs/arenas/Nowhere.json"};
  go->SetActive(true);
  EXPECT_EQ(go->GetComponent<ArenaSpawner>()->spawnedArena(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "\"prefabs/arenas/Nowhere.json\" of level 8 could not be loaded"), 1);
}

}  // namespace
