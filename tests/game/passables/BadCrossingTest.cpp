// Broken crossings met in a scene file: each is named in the log and switched off,
// and the level around them still plays.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/Actions.h"
#include "tests/game/passables/CrossingStage.h"

using namespace Engine;

namespace {

class BadCrossingTest : public TestSupport::CrossingTest {};

TEST_F(BadCrossingTest, EachBrokenCrossingIsLoggedByNameAndSwitchedOffWhileTheLevelPlays) {
  // Two stages, the second 22 units ahead and 2 lower, so a path has to drop as it goes forward to
  // reach it.
  Layout l;
  l.spots = {130, 60};
  l.stagePositions = {{0, 0, 0}, {0, -2, 22}};
  l.groundSize = {20, 1, 20};
  Build(l);
  StartLevel();
  using nlohmann::json;
  // Builds a crossing whose path reference, trigger and collider are the same each time; the gain
  // and the points are what tell one path crossing from another.
  auto pathCrossing = [](const char* name, int gain, json points) {
    return json{
        {"name", name},
        {"components",
         {{{"type", "PassablePath"}, {"pathCreator", {{"ref", "Path"}}}, {"pathType", 1}, {"stagePassAmount", gain}}}},
        {"children",
         {{{"name", "Path"},
           {"components", json::array({json{{"type", "Paths.PathCreator"}, {"path", {{"points", points}}}}})}},
          {{"name", "PassTrigger"},
           {"layer", "Passable"},
           {"components",
            {{{"type", "Zelvan.Entity.Passables.PassableTrigger"}},
             {{"type", "Physics.BoxCollider"}, {"isTrigger", true}}}}}}}};
  };
  json crossings = json::array();
  crossings.push_back(pathCrossing("OnePointSlide", 1, json::array({{0, 0, 0}})));
  // JSON has no NaN literal, so the bad height is written as null between two good coordinates.
  crossings.push_back(pathCrossing("NaNSlide", 1, json::array({{0, 0, 0}, {0, nullptr, 4}})));
  // Starting on stage 0, a gain of 3 asks for index 3, while a two-stage level ends at index 2,
  // the finish that the last test here reaches.
  crossings.push_back(pathCrossing("FarSlide", 3, json::array({{0, 0, 0}, {0, -2, 8}})));
  crossings.push_back({{"name", "StepLessBridge"},
                       {"components", {{{"type", "Zelvan.Entity.Passables.PassableBridge"}}}},
                       {"children", {{{"name", "Gate"}, {"components", {{{"type", "Physics.BoxCollider"}}}}}}}});
  std::string file = json{{"name", "Crossings"}, {"children", crossings}}.dump();
  WriteAsset("prefabs/BadCrossings.json", file);
  GameObject* group = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/BadCrossings.json"), areas[0]->transform());
  ASSERT_NE(group, nullptr);
  // Runs the crossings' first frames before the log and the active flags are read.
  rt().RunFrames(2);
  for (const char* name : {"OnePointSlide", "NaNSlide", "FarSlide", "StepLessBridge"}) {
    SCOPED_TRACE(name);
    EXPECT_GE(log.Count(Cat("Crossing '", name, "' disabled")), 1);
    EXPECT_FALSE(group->transform()->Find(name)->gameObject()->activeSelf());
  }
  // The good one still carries the player to the stage ahead.
  ASSERT_NE(Place("prefabs/crossings/Slide.json", 0, {8, 0, 6}), nullptr);
  // Three units in front of the slide placed at z 6 and in line with it at x 8, so pushing
  // straight forward is enough to meet it.
  Teleport(player, {8, 0, 3});
  player->transform()->SetRotation(Quaternion::identity());
  Stick()->SetInputForTests({0, 1});
  EXPECT_TRUE(RunUntil([&] { return StageOf(player)->stageIndex == 1; }, 300));
}

}  // namespace

namespace {

TEST_F(BadCrossingTest, APathFromTheLastStageLeadsToTheFinishAndLaysNothing) {
  Layout l;
  l.spots = {130, 60};
  l.stagePositions = {{0, 0, 0}, {0, 0, 40}};
  l.groundSize = {20, 1, 20};
  Build(l);
  StartLevel();
  GameObject* slide = Place("prefabs/crossings/Slide.json", 1, {8, 0, 0});
  ASSERT_NE(slide, nullptr);
  auto* path = slide->GetComponent<Zelvan::Entity::Passables::PassablePath>();
  EXPECT_FALSE(path->rejected());
  EXPECT_EQ(path->_area(), nullptr);
  // The player must count as being on stage 1 before it enters the slide; the gain of 1 then makes
  // 2, one past the last area, which is why the path has no area to lay on.
  SetStage(player, 1);
  Teleport(player, {8, 0, 37});
  player->transform()->SetRotation(Quaternion::identity());
  Stick()->SetInputForTests({0, 1});
  ASSERT_TRUE(RunUntil([&] { return StageOf(player)->stageIndex == 2; }, 300));
  // Gives bricks a few frames to appear after the arrival, so a count of zero is not just read too
  // early.
  rt().RunFrames(5);
  EXPECT_EQ(LyingOn(player, 2), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
