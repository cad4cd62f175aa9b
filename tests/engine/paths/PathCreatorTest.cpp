// The path component in real scenes: authored JSON in, world-space answers out.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/paths/PathCreator.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace Engine;

namespace {

// Compares axis by axis, so one failure shows every axis that is off. A tolerance of 0 demands
// equal values, and a NaN component fails at any tolerance.
void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class PathCreatorTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Registered before any test body runs, because the scenes name the component only by its type
    // string.
    RegisterPathTypes();
  }
  // The argument is spliced between the array brackets, so pass comma-separated JSON objects
  // without brackets of their own. The build list holds just this scene, hence index 0, and two
  // frames run before a test looks anything up.
  void LoadScene(const std::string& objects) {
    WriteAsset("scenes/S.json", "{\"objects\":[" + objects + "]}");
    SceneManager::SetBuildList({{"S", "scenes/S.json"}});
    SceneManager::LoadScene(0);
    rt().RunFrames(2);
  }
};

TEST_F(PathCreatorTest, AuthoredPathIsMovedByItsObject) {
  // A straight local path along +Z, turned to +X, scaled twice and lifted.
  LoadScene(R"({"name":"Slide","position":[10,5,0],"rotation":[0,90,0],"scale":[2,2,2],
    "components":[{"type":"Paths.PathCreator","path":{"points":[[0,0,0],[0,0,3]]}}]},
   {"name":"Arc","components":[{"type":"Paths.PathCreator","path":{"anchors":[
      {"position":[5,0,0],"outHandle":[0,0,2.7614]},{"position":[0,0,5],"inHandle":[2.7614,0,0]}],
      "up":[0,1,0]}}]})");
  auto* slide = Runtime::Find("Slide")->GetComponent<PathCreator>();
  ASSERT_TRUE(slide->IsValid());
  EXPECT_TRUE(slide->enabled());
  // The local length 3 is doubled by the scale. The 90 degree turn sends +Z to +X, so distance 4
  // lands at x = 10 + 4 = 14, and distance 9 is past the end and stops at 10 + 6 = 16.
  EXPECT_NEAR(slide->length(), 6.0f, 1e-3f);
  ExpectNear(slide->GetPointAtDistance(0), {10, 5, 0}, 1e-3f);
  ExpectNear(slide->GetPointAtDistance(4, EndOfPathInstruction::Stop), {14, 5, 0}, 1e-3f);
  ExpectNear(slide->GetPointAtDistance(9, EndOfPathInstruction::Stop), {16, 5, 0}, 1e-3f);
  ExpectNear(slide->GetDirectionAtDistance(1), {1, 0, 0}, 1e-4f);
  ExpectNear(slide->GetRotationAtDistance(1) * Vector3::forward(), {1, 0, 0}, 1e-4f);

  auto* arc = Runtime::Find("Arc")->GetComponent<PathCreator>();
  ASSERT_TRUE(arc->IsValid());
  // The handles are offsets from their anchors, 0.5523 times the radius 5, which makes the curve
  // nearly a quarter circle: 5 * PI / 2 = 2.5 PI, about 7.854.
  EXPECT_NEAR(arc->length(), Mathf::PI * 2.5f, 0.01f);

  // Moving the object moves the answers without a rebuild.
  Runtime::Find("Slide")->transform()->SetPosition({0, 0, 0});
  // No frame runs after SetPosition, so the query itself must read the current transform. Rotation
  // and scale still apply: distance 2 is world distance along +X.
  ExpectNear(slide->GetPointAtDistance(2, EndOfPathInstruction::Stop), {2, 0, 0}, 1e-3f);
}

TEST_F(PathCreatorTest, BadAuthoredPathsSwitchOffWithTheObjectNameWhileTheSceneLoads) {
  LoadScene(R"({"name":"OnePoint","position":[1,2,3],
      "components":[{"type":"Paths.PathCreator","path":{"points":[[0,0,0]]}}]},
    {"name":"Words","components":[{"type":"Paths.PathCreator","path":{"points":[[0,0,0],[0,"up",0]]}}]},
    {"name":"Empty","components":[{"type":"Paths.PathCreator","path":{}}]},
    {"name":"BothLists","components":[{"type":"Paths.PathCreator",
      "path":{"points":[[0,0,0],[1,0,0]],"anchors":[]}}]},
    {"name":"NoField","components":[{"type":"Paths.PathCreator"}]},
    {"name":"Good","components":[{"type":"Paths.PathCreator","path":{"points":[[0,0,0],[0,4,0]]}}]})");
  const struct {
    const char* object;
    const char* reason;
  } cases[] = {
      {"OnePoint", "at least two points, it has 1"}, {"Words", "point 1 is not three numbers"},
      {"Empty", "at least two points, it has 0"},    {"BothLists", "both \"points\" and \"anchors\""},
      {"NoField", "at least two points, it has 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    auto* path = Runtime::Find(c.object)->GetComponent<PathCreator>();
    EXPECT_FALSE(path->enabled());
    EXPECT_FALSE(path->IsValid());
    EXPECT_NE(path->error().find(c.reason), std::string::npos) << path->error();
    // Exactly one log line per bad object, even though two frames have run since the load was
    // requested.
    EXPECT_EQ(log.Count(LogLevel::Error, std::string("PathCreator on '") + c.object + "': " + path->error()), 1);
  }
  // A path that failed its checks still answers: any distance gives the object's own position,
  // exactly, and the length is 0.
  ExpectNear(Runtime::Find("OnePoint")->GetComponent<PathCreator>()->GetPointAtDistance(3), {1, 2, 3}, 0.0f);
  EXPECT_EQ(Runtime::Find("OnePoint")->GetComponent<PathCreator>()->length(), 0.0f);
  auto* good = Runtime::Find("Good")->GetComponent<PathCreator>();
  EXPECT_TRUE(good->enabled());
  EXPECT_NEAR(good->length(), 4.0f, 1e-3f);
}

TEST_F(PathCreatorTest, PathsSetFromCodeAreCheckedToo) {
  GameObject* go = GameObject::Create("Ladder");
  auto* path = go->AddComponent<PathCreator>();
  BezierPathData data;
  data.anchors.push_back({{0, 0, 0}});
  data.anchors.push_back({{0, std::numeric_limits<float>::quiet_NaN(), 0}});
  EXPECT_FALSE(path->SetPath(data));
  EXPECT_FALSE(path->enabled());
  EXPECT_TRUE(log.Contains("PathCreator on 'Ladder': point 1 is not a finite position"));

  data.anchors[1].position = {0, 5, 0};
  // The refused path left the component disabled, so it is switched on again before the corrected
  // data goes in.
  path->SetEnabled(true);
  EXPECT_TRUE(path->SetPath(data));
  EXPECT_NEAR(path->length(), 5.0f, 1e-3f);
  rt().RunFrames(1);
  EXPECT_TRUE(path->enabled());  // Start found nothing more to complain about
}

TEST_F(PathCreatorTest, QueriesAllocateNothing) {
  // The path sits on a child object, so the measured queries also involve a parent's transform.
  LoadScene(R"({"name":"Root","position":[0,1,0],"children":[{"name":"Trampoline","position":[3,0,0],
    "components":[{"type":"Paths.PathCreator","path":{"points":[[0,0,0],[2,4,0],[6,5,0],[10,0,0]]}}]}]})");
  auto* path = Runtime::Find("Root/Trampoline")->GetComponent<PathCreator>();
  ASSERT_TRUE(path->IsValid());
  float sum = 0.0f;
  // Only the loop is counted; the scene load and component lookup come before it.
  TestSupport::AllocationCounter::Start();
  for (int i = 0; i < 2000; ++i) {
    // Runs from -3 to 1999 * 0.013 - 3 = 22.987, covering distances before the start and beyond
    // the end for both Reverse and Stop.
    float d = static_cast<float>(i) * 0.013f - 3.0f;
    sum += path->GetPointAtDistance(d, EndOfPathInstruction::Reverse).y;
    sum += path->GetRotationAtDistance(d, EndOfPathInstruction::Stop).w;
    sum += path->GetDirectionAtDistance(d).x + path->length();
  }
  EXPECT_EQ(TestSupport::AllocationCounter::Stop(), 0);
  // A NaN or infinity from any single query would carry through the sum and show here.
  EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
