#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/GameObject.h"
#include "game/util/Interpolation.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using namespace Zelvan::Utility;

namespace {

TEST(ShuffleTest, EqualSeedsGiveEqualOrdersAndTinyListsStay) {
  std::vector<int> a(50), b(50), c(50);
  std::iota(a.begin(), a.end(), 0);
  b = a;
  c = a;
  CollectionRandomiser::ShuffleList(a, 1234);
  CollectionRandomiser::ShuffleList(b, 1234);
  CollectionRandomiser::ShuffleList(c, 99);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted[49], 49);  // a permutation
  std::vector<int> one{7}, none;
  EXPECT_EQ(CollectionRandomiser::ShuffleList(one, 5), std::vector<int>{7});
  EXPECT_TRUE(CollectionRandomiser::ShuffleList(none, 5).empty());
  Vector3 pts[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  CollectionRandomiser::ShuffleArray(pts, 3, 1234);
  EXPECT_FLOAT_EQ(pts[0].x + pts[1].x + pts[2].x, 6.0f);
}

TEST(RemapTest, LinearAndUnclamped) {
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(5, 0, 10, 0, 100), 50);
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(15, 0, 10, 0, 100), 150);
}

class RoutineHelpersTest : public TestSupport::EngineTest {};

TEST_F(RoutineHelpersTest, RotationLerpWritesStartFirstAndEndsExactly) {
  GameObject* go = GameObject::Create("Host");
  auto* host = go->AddComponent<Behaviour>();
  Quaternion target = Quaternion::Euler(0, 90, 0);
  Lerper::LocalRotationLerp(host, target, 0.0f);  // zero duration: target on the next step
  EXPECT_EQ(go->transform()->localRotation(), Quaternion::identity());
  rt().Frame(1.0f / 60);
  EXPECT_LT(Quaternion::Angle(go->transform()->localRotation(), target), 0.01f);
}

TEST_F(RoutineHelpersTest, ArcMoveEndsOnTheTarget) {
  GameObject* go = GameObject::Create("Brick");
  auto* host = go->AddComponent<Behaviour>();
  Slerper::LocalSlerp(host, {0, 1, 2}, 0.2f, {0, -1, -1}, true);
  rt().RunFrames(6);
  EXPECT_NE(go->transform()->localPosition(), Vector3(0, 1, 2));
  rt().RunFrames(10);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 2));
}

}  // namespace
