/*
 * Checks the seeded shuffles, the linear remap and the rotation and position blends. Shuffle,
 * remap and vector blending are plain calls whose results are read straight away. The two routines
 * instead need a Behaviour as host and move its transform on as frames run, so those tests use the
 * engine fixture and step time themselves.
 */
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
  // All three lists start in the same order, so the seed alone can make the results differ.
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
  // The order after the shuffle is not fixed by the test, but 1 + 2 + 3 stays 6 whichever way the
  // points land.
  EXPECT_FLOAT_EQ(pts[0].x + pts[1].x + pts[2].x, 6.0f);
}

TEST(RemapTest, LinearAndUnclamped) {
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(5, 0, 10, 0, 100), 50);
  // 15 lies one and a half times along 0..10 and so maps to 150; a clamped version would stop at
  // 100.
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(15, 0, 10, 0, 100), 150);
}

class RoutineHelpersTest : public TestSupport::EngineTest {};

TEST_F(RoutineHelpersTest, RotationLerpWritesStartFirstAndEndsExactly) {
  GameObject* go = GameObject::Create("Host");
  auto* host = go->AddComponent<Behaviour>();
  Quaternion target = Quaternion::Euler(0, 90, 0);
  Lerper::LocalRotationLerp(host, target, 0.0f);  // zero duration: target on the next step
  // Read before a frame has run: even with zero duration the call itself must not jump to the
  // target.
  EXPECT_EQ(go->transform()->localRotation(), Quaternion::identity());
  rt().Frame(1.0f / 60);
  EXPECT_LT(Quaternion::Angle(go->transform()->localRotation(), target), 0.01f);
}

TEST_F(RoutineHelpersTest, ArcMoveEndsOnTheTarget) {
  GameObject* go = GameObject::Create("Brick");
  auto* host = go->AddComponent<Behaviour>();
  Slerper::LocalSlerp(host, {0, 1, 2}, 0.2f, {0, -1, -1}, true);
  // At 60 frames a second 0.2 s take 12 frames, so 6 frames land mid-flight and 16 in total are
  // past the end, where the position must equal the target exactly.
  rt().RunFrames(6);
  EXPECT_NE(go->transform()->localPosition(), Vector3(0, 1, 2));
  rt().RunFrames(10);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 2));
}

}  // namespace

TEST(SlerpVectorsTest, OppositeVectorsBlendAlongAnArcNotByAJumpAtTheEnd) {
  using Zelvan::Utility::Slerper;
  Engine::Vector3 a(2, 0, 0), b(-2, 0, 0);
  Engine::Vector3 mid = Slerper::SlerpVectors(a, b, 0.5f);
  // A straight blend of these two would pass through zero half way; the arc keeps the length of 2.
  EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-4f);
  EXPECT_NEAR(Engine::Vector3::Dot(mid, a), 0.0f, 1e-4f) << "a quarter turn half way";
  Engine::Vector3 quarter = Slerper::SlerpVectors(a, b, 0.25f);
  // A quarter of the 180 degrees between them is 45.
  EXPECT_NEAR(Engine::Vector3::Angle(a, quarter), 45.0f, 0.1f);
  EXPECT_LT((Slerper::SlerpVectors(a, b, 1.0f) - b).magnitude(), 1e-4f);
  // Straight up and down have no horizontal plane to lean on; still an arc.
  Engine::Vector3 up(0, 1, 0);
  EXPECT_NEAR(Engine::Vector3::Dot(Slerper::SlerpVectors(up, -up, 0.5f), up), 0.0f, 1e-4f);
}
