// Spawn areas: loading stored spots into shuffled groups, handing them out one by
// one, and the failures when a file is missing or a group runs dry.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::DataHolders::CollectiblePositionData;
using Zelvan::Entity::Environment::CollectibleSpawnAreaBase;
using Zelvan::Entity::Environment::GridCollectibleSpawnArea;
using Zelvan::Entity::Environment::SpawnPositionError;

namespace {

class SpawnAreaTest : public TestSupport::GameTest {
 protected:
  // Spots with distinct x, stored in a scrambled order.
  static CollectiblePositionData Spots(int n) {
    CollectiblePositionData d;
    for (int i = 0; i < n; ++i) {
      int k = (i * 37) % n;  // 37 is coprime with the sizes used here
      d.positions.push_back({static_cast<float>(k) * 0.5f, 0.0f, static_cast<float>(k % 7)});
    }
    return d;
  }

  void StoreSpots(const std::string& area, const std::string& text) {
    WriteAsset("Resources/CollectiblePositionDatas/" + area + ".json", text);
  }

  // An area created the way a scene creates it: fields first, then Awake.
  GridCollectibleSpawnArea* MakeArea(const std::string& name, int groups = 1, int active = 0,
                                     Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetActive(false);
    auto* area = go->AddComponent<GridCollectibleSpawnArea>();
    area->maxSpawnPositionDataCount = groups;
    area->currentSpawnPositionData = active;
    area->collectibleCountForEachPlayer = 7;
    go->SetActive(true);
    return area;
  }

  static std::string ErrorOf(CollectibleSpawnAreaBase* area) {
    try {
      area->NextCollectibleSpawnPosition();
    } catch (const SpawnPositionError& e) {
      return e.what();
    }
    return "(no error)";
  }
};

TEST_F(SpawnAreaTest, TwoGroupsHandOutEveryOtherSpotAlongXOverTheWholeRangeInShuffledOrder) {
  StoreSpots("Area", Spots(100).ToJson());
  // Turned half way round: world x = 10 - local x, so the smallest world x are the
  // largest stored ones. Spots are compared in world space.
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetPosition({10, 2, -3});
  holder->transform()->SetEulerAngles({0, 180, 0});
  auto* area = MakeArea("Area", 2, 0, holder->transform());

  std::vector<float> xs;
  for (int i = 0; i < 50; ++i) {
    Vector3 p = area->NextCollectibleSpawnPosition();
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    xs.push_back(p.x);
  }
  std::vector<float> sorted = xs;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NE(xs, sorted) << "the group is shuffled";
  std::set<int> halfSteps;
  for (float x : xs) halfSteps.insert(static_cast<int>(std::lround((x - 10.0f) / -0.5f)));
  EXPECT_EQ(halfSteps.size(), 50u) << "no spot is handed out twice";
  // Sorted by world x the stored spots run 49.5, 49, ... 0; group 0 takes the first,
  // third, ... of them: the whole range, not one half of it.
  EXPECT_EQ(*halfSteps.begin(), 1);
  EXPECT_EQ(*halfSteps.rbegin(), 99);
  for (int k : halfSteps) EXPECT_EQ(k % 2, 1) << k;

  // The group is used up; the other group is never touched.
  EXPECT_EQ(ErrorOf(area), "Area Arena's spawn Positions less then index ");
}

TEST_F(SpawnAreaTest, TheHundredAndFirstRequestOfAHundredSpotsFailsAndIsLogged) {
  StoreSpots("Area", Spots(100).ToJson());
  auto* area = MakeArea("Area");
  for (int i = 0; i < 100; ++i) area->NextCollectibleSpawnPosition();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  try {
    area->NextCollectibleSpawnPosition();
    FAIL() << "the 101st spot must not exist";
  } catch (const SpawnPositionError& e) {
    EXPECT_EQ(e.areaName(), "Area");
    EXPECT_NE(std::string(e.what()).find(" Arena's spawn Positions less then index "), std::string::npos);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "Area Arena's spawn Positions less then index "), 1);
  // The index never wraps: later requests fail too.
  EXPECT_EQ(ErrorOf(area), "Area Arena's spawn Positions less then index ");
}

TEST_F(SpawnAreaTest, EveryGroupHoldsEveryNthOfTheSortedSpots) {
  StoreSpots("Area", Spots(101).ToJson());  // one spot left over, in no group
  auto* area = MakeArea("Area", 2);
  ASSERT_TRUE(area->CollectiblePositions);
  ASSERT_EQ(area->CollectiblePositions->size(), 2u);
  const auto& g0 = *(*area->CollectiblePositions)[0].spawnPositions;
  const auto& g1 = *(*area->CollectiblePositions)[1].spawnPositions;
  ASSERT_EQ(g0.size(), 50u);
  ASSERT_EQ(g1.size(), 50u);
  // Dealt in turn along x: group 0 holds x 0, 1, ... 49 and group 1 x 0.5 ... 49.5.
  std::set<float> x0, x1;
  for (const Vector3& p : g0) x0.insert(p.x);
  for (const Vector3& p : g1) x1.insert(p.x);
  ASSERT_EQ(x0.size(), 50u);
  ASSERT_EQ(x1.size(), 50u);
  EXPECT_FLOAT_EQ(*x0.begin(), 0.0f);
  EXPECT_FLOAT_EQ(*x0.rbegin(), 49.0f);
  EXPECT_FLOAT_EQ(*x1.begin(), 0.5f);
  EXPECT_FLOAT_EQ(*x1.rbegin(), 49.5f);
  EXPECT_FALSE(x0.count(50.0f) || x1.count(50.0f)) << "the largest spot belongs to no group";
}

TEST_F(SpawnAreaTest, StageIndexIsTheSiblingIndexAndTheCountIsCopiedWhenCreated) {
  StoreSpots("Second", Spots(10).ToJson());
  GameObject* arena = GameObject::Create("Arena");
  GameObject::Create("First", arena->transform());
  auto* area = MakeArea("Second", 1, 0, arena->transform());
  EXPECT_EQ(area->StageIndex(), 1);
  EXPECT_EQ(area->CollectibleCountForEachPlayer(), 7);
  area->collectibleCountForEachPlayer = 99;
  area->transform()->SetAsFirstSibling();
  EXPECT_EQ(area->CollectibleCountForEachPlayer(), 7);
  EXPECT_EQ(area->StageIndex(), 1);
}

TEST_F(SpawnAreaTest, ShufflesDifferFromPlayToPlay) {
  StoreSpots("Area", Spots(60).ToJson());
  auto* a = MakeArea("Area");
  auto* b = MakeArea("Area");
  std::vector<float> first, second;
  for (int i = 0; i < 60; ++i) {
    first.push_back(a->NextCollectibleSpawnPosition().x);
    second.push_back(b->NextCollectibleSpawnPosition().x);
  }
  EXPECT_NE(first, second);
}

TEST_F(SpawnAreaTest, AnActiveGroupBeyondTheGroupsFails) {
  StoreSpots("Area", Spots(10).ToJson());
  EXPECT_EQ(ErrorOf(MakeArea("Area", 2, 2)), "Area Arena's currentSpawnPositionData bigger then arena");
}

struct BadFile {
  const char* name;
  const char* text;  // null: no file at all
  const char* reason;
};

class BadSpotFileTest : public SpawnAreaTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSpotFileTest, LeavesTheAreaEmptyWithAnErrorNamingIt) {
  const BadFile& c = GetParam();
  StoreSpots("Other", Spots(10).ToJson());  // a private assets folder in every case
  if (c.text) StoreSpots("Broken", c.text);
  auto* area = MakeArea("Broken");
  EXPECT_FALSE(area->CollectiblePositions);
  EXPECT_EQ(log.Count(LogLevel::Error, "Spawn area 'Broken' has no spots"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1);
  EXPECT_EQ(ErrorOf(area), "Broken Arena's collectible positions null");
  // The level goes on: frames run, other areas work.
  rt().RunFrames(3);
  EXPECT_NO_THROW(MakeArea("Other")->NextCollectibleSpawnPosition());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSpotFileTest,
                         ::testing::Values(BadFile{"Missing", nullptr, "was not found"},
                                           BadFile{"NotJson", "{\"positions\": [[1, 2, 3],", "not valid JSON"},
                                           BadFile{"NoList", "{\"spots\": []}", "no \"positions\" array"},
                                           BadFile{"BadEntry", "{\"positions\": [[1, 2, 3], [1, \"x\", 3]]}",
                                                   "position 1 is not [x, y, z]"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SpawnAreaTest, NoGroupsAtAllIsAnAuthoringErrorNotACrash) {
  StoreSpots("Area", Spots(10).ToJson());
  auto* area = MakeArea("Area", 0);
  EXPECT_FALSE(area->CollectiblePositions);
  EXPECT_EQ(log.Count(LogLevel::Error, "maxSpawnPositionDataCount 0"), 1);
  EXPECT_EQ(ErrorOf(area), "Area Arena's collectible positions null");
}

TEST_F(SpawnAreaTest, StoredTextRoundTrips) {
  CollectiblePositionData d;
  d.positions = {{1.25f, 0, -3}, {-0.00001f, 2.5f, 1.0f / 3.0f}};
  auto back = CollectiblePositionData::Parse(d.ToJson());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->positions.size(), 2u);
  EXPECT_EQ(back->positions[0], Vector3(1.25f, 0, -3));
  EXPECT_EQ(back->positions[1].x, 0.0f);
  EXPECT_NEAR(back->positions[1].z, 0.3333f, 1e-6f);
}

}  // namespace
