// The navigation mesh and the path request queue over a small level: two platforms
// at different heights joined by a ramp over a gap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Physics.h"
#include "engine/physics/components/Rigidbody.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// The tangent of 16.7 degrees is 0.3, which is 3 over 10. The minus sign is what lifts the far
// end, at larger z.
constexpr float kRampPitch = -16.7f;  // rises 3 over the 10 units of the gap

// Platform A: x -6..6, z -10..10, top 0.5. Platform B: x -6..6, z 20..40, top 3.5.
struct LevelBox {
  Vector3 center, half;
  Quaternion rotation = Quaternion::identity();
};
const LevelBox kLow{{0, 0, 0}, {6, 0.5f, 10}};
const LevelBox kHigh{{0, 3, 30}, {6, 0.5f, 10}};
// The tilted ramp spans about z 9.6 to 20.4 and so overlaps both platforms slightly. It is 3 wide
// against their 12, which forces most crossings to turn towards the middle.
const LevelBox kRamp{{0, 1.8f, 15}, {1.5f, 0.2f, 5.6f}, Quaternion::Euler(kRampPitch, 0, 0)};

// Without the ramp the platforms are two separate pieces of mesh, which gives the tests a target
// that is on the mesh but cannot be reached.
NavGeometry Level(bool withRamp = true) {
  NavGeometry g;
  for (const LevelBox* b : {&kLow, &kHigh}) g.AddBox(b->center, b->half, b->rotation);
  if (withRamp) g.AddBox(kRamp.center, kRamp.half, kRamp.rotation);
  return g;
}

// Leaves height out, since the mesh follows the ground less exactly in y; where height matters a
// test compares y with a wider tolerance.
float Horizontal(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Every point along the path lies over the mesh: it never cuts across the gap.
void ExpectPathOnMesh(const NavMesh& mesh, const std::vector<Vector3>& path) {
  // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
  // path.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    for (int k = 0; k <= 20; ++k) {
      // Takes 21 samples with both ends included, so a segment of 10 units is checked every 0.5.
      const Vector3 p = path[i] + (path[i + 1] - path[i]) * (k / 20.0f);
      auto onMesh = mesh.NearestPoint(p);
      // The optional must hold a value before the next line reads it, hence ASSERT.
      ASSERT_TRUE(onMesh.has_value()) << "segment " << i << " leaves the mesh at z " << p.z;
      EXPECT_LT(Horizontal(*onMesh, p), 0.1f) << "segment " << i << " leaves the mesh at z " << p.z;
    }
  }
}

class NavigationTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    // The callbacks hold references to vectors local to a finished test, and the navigation system
    // outlives the fixture. They have to be gone before another frame runs.
    for (PathRequesterId id : requesters_) nav().DestroyRequester(id);
    nav().mesh().Clear();
    EngineTest::TearDown();
  }
  NavigationSystem& nav() { return NavigationSystem::Get(); }
  PathRequesterId Requester(std::vector<PathResult>& answers, std::vector<int64_t>* frames = nullptr) {
    // Answers is captured by reference, so the caller's vector must outlive the frames that may
    // deliver to it. The frames pointer is copied and may be null when the frame numbers do not
    // matter.
    PathRequesterId id = nav().CreateRequester([this, &answers, frames](const PathResult& r) {
      answers.push_back(r);
      if (frames) frames->push_back(rt().clock().frameCount);
    });
    requesters_.push_back(id);
    return id;
  }
  std::vector<PathRequesterId> requesters_;
};

// Asks for a path from its Update, to see the frame it was asked in.
class UpdateRequester : public Behaviour {
 public:
  PathRequesterId id;
  Vector3 from, to;
  // A negative value means that nothing has been asked yet; the frame number stored in Update then
  // blocks a second request.
  int64_t askedFrame = -1;
  void Update() override {
    if (askedFrame >= 0) return;
    askedFrame = Runtime::Get().clock().frameCount;
    NavigationSystem::Get().RequestPath(id, from, to);
  }
};

}  // namespace

TEST_F(NavigationTest, PathCrossesTheRampWithStraightWaypoints) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(Level(), NavBuildSettings{}));
  const Vector3 start{-5, 0.5f, 0}, end{5, 3.5f, 30};
  PathResult r;
  mesh.FindPath(start, end, r);
  ASSERT_EQ(r.status, PathStatus::Ok) << ToString(r.status);
  // The straight line passes z 10 at x -1.67 and z 20 at x 1.67, while the ramp covers x -1.5 to
  // 1.5. At least one corner is needed between the two ends, which makes three points.
  ASSERT_GE(r.waypoints.size(), 3u);  // the line from start to end misses the ramp: it must turn
  EXPECT_LT(Horizontal(r.waypoints.front(), start), 0.1f);
  EXPECT_LT(Horizontal(r.waypoints.back(), end), 0.1f);
  // The wider tolerance allows for the mesh lying a little above or below the real platform top.
  EXPECT_NEAR(r.waypoints.back().y, 3.5f, 0.3f);
  ExpectPathOnMesh(mesh, r.waypoints);
  // Straightened: no detour beyond the corners of the ramp, no repeated points.
  float length = 0;
  for (size_t i = 0; i + 1 < r.waypoints.size(); ++i) {
    const float step = Horizontal(r.waypoints[i], r.waypoints[i + 1]);
    EXPECT_GT(step, 0.01f);
    length += step;
  }
  // The straight distance is the root of 10 * 10 + 30 * 30, about 31.6, so the path may be at most
  // about 36.4 long.
  EXPECT_LT(length, 1.15f * Horizontal(start, end));
  EXPECT_LE(r.waypoints.size(), 6u);
}

TEST_F(NavigationTest, QueriesAnswerEachErrorWithItsStatus) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(Level(false), NavBuildSettings{}));
  struct Case {
    Vector3 start, end;
    PathStatus status;
  };
  // A point off the mesh is moved onto it when it is near enough: 0.5 past the edge is accepted,
  // while the middle of the gap, 5 from either platform, is not. The Ok case comes first so that
  // the failures after it run with a filled result.
  const Case cases[] = {
      {{0, 0.5f, 0}, {2, 0.5f, 5}, PathStatus::Ok},
      {{0, 0.5f, 0}, {0, 0.5f, 15}, PathStatus::EndOffMesh},   // over the gap
      {{0, 0.5f, 0}, {0, 0.5f, 200}, PathStatus::EndOffMesh},  // far away
      {{0, 30, 0}, {2, 0.5f, 5}, PathStatus::StartOffMesh},    // high above
      {{0, 0.5f, 0}, {0, 3.5f, 30}, PathStatus::Unreachable},  // the other platform, no ramp
      {{0, 0.5f, 0}, {6.5f, 0.5f, 0}, PathStatus::Ok},         // just past the edge: snapped on
  };
  PathResult r;
  for (const Case& c : cases) {
    mesh.FindPath(c.start, c.end, r);
    EXPECT_EQ(r.status, c.status) << "to z " << c.end.z << ": " << ToString(r.status);
    // The result object is reused, so this also shows that a failed query empties the waypoints
    // left by an earlier success.
    EXPECT_EQ(r.waypoints.empty(), c.status != PathStatus::Ok);
  }
}

TEST_F(NavigationTest, EmptyOrUnwalkableGeometryLeavesNoMesh) {
  NavMesh mesh;
  // A good build comes first, so that the failed one has an old mesh to drop.
  ASSERT_TRUE(mesh.Build(Level(), NavBuildSettings{}));
  EXPECT_FALSE(mesh.Build(NavGeometry{}, NavBuildSettings{}));
  EXPECT_FALSE(mesh.HasMesh());  // the old mesh is gone, not kept
  EXPECT_TRUE(log.Contains("no walkable geometry"));

  NavGeometry wall;  // a thin upright slab: nothing to stand on
  // The slab is 8 wide, 4 high and 0.2 thick. The geometry is not empty, so the build gets further
  // than above and fails with another message: the top is too narrow for an agent.
  wall.AddBox({0, 2, 0}, {4, 2, 0.1f});
  EXPECT_FALSE(mesh.Build(wall, NavBuildSettings{}));
  EXPECT_TRUE(log.Contains("can stand on"));
  PathResult r;
  mesh.FindPath({0, 0, 0}, {1, 0, 1}, r);
  // A query without a mesh is answered with a status of its own, so callers need not test HasMesh
  // first.
  EXPECT_EQ(r.status, PathStatus::NoMesh);
}

TEST_F(NavigationTest, AnswersComeInALaterFrameThanTheRequest) {
  ASSERT_TRUE(nav().Rebuild(Level(), NavBuildSettings{}));
  std::vector<PathResult> answers;
  std::vector<int64_t> frames;
  GameObject* go = GameObject::Create("Asker");
  auto* asker = go->AddComponent<UpdateRequester>();
  asker->id = Requester(answers, &frames);
  asker->from = {0, 0.5f, 0};
  asker->to = {0, 3.5f, 35};
  // The first frame has number 1. A request made between frames is answered within the next frame,
  // as in the tests below, but one made from Update has to wait for the frame after.
  rt().RunFrames(1);
  EXPECT_EQ(asker->askedFrame, 1);
  EXPECT_TRUE(answers.empty());  // not in the frame it was asked in
  rt().RunFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(frames[0], 2);
  EXPECT_TRUE(answers[0].ok());
  EXPECT_FALSE(nav().IsPending(asker->id));
  rt().RunFrames(3);
  EXPECT_EQ(answers.size(), 1u);  // answered once
}

TEST_F(NavigationTest, ARequestFromACallbackWaitsForTheNextFrame) {
  ASSERT_TRUE(nav().Rebuild(Level(), NavBuildSettings{}));
  std::vector<int64_t> frames;
  // The callback needs the id that CreateRequester has yet to return, so the id is declared first
  // and captured by reference. It is set long before the first frame calls the callback.
  PathRequesterId id;
  id = nav().CreateRequester([&](const PathResult&) {
    frames.push_back(rt().clock().frameCount);
    // Asks again until three answers have come. Were new requests served in the same pass, all
    // three would carry frame 1; instead frames 1, 2 and 3 deliver one each and frames 4 and 5
    // none.
    if (frames.size() < 3) nav().RequestPath(id, {0, 0.5f, 0}, {1, 0.5f, 1});
  });
  requesters_.push_back(id);
  nav().RequestPath(id, {0, 0.5f, 0}, {1, 0.5f, 1});
  rt().RunFrames(5);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(NavigationTest, ANewRequestReplacesThePendingOne) {
  ASSERT_TRUE(nav().Rebuild(Level(), NavBuildSettings{}));
  std::vector<PathResult> a, b;
  PathRequesterId first = Requester(a), second = Requester(b);
  nav().RequestPath(first, {0, 0.5f, 0}, {0, 0.5f, 5});
  nav().RequestPath(second, {0, 0.5f, 0}, {3, 0.5f, -5});
  // A requester has one pending request at a time, so this takes the place of its request to z 5,
  // while the one of second is left alone.
  nav().RequestPath(first, {0, 0.5f, 0}, {0, 3.5f, 30});
  rt().RunFrames(2);
  ASSERT_EQ(a.size(), 1u);
  // The result carries the end that was asked for, which tells the two requests apart: z 30 is the
  // later one, z 5 would be the replaced one.
  EXPECT_EQ(a[0].end.z, 30.0f);
  EXPECT_NEAR(a[0].waypoints.back().z, 30.0f, 0.1f);
  ASSERT_EQ(b.size(), 1u);  // the other requester keeps its own
  EXPECT_EQ(b[0].end.z, -5.0f);

  nav().RequestPath(first, {0, 0.5f, 0}, {0, 0.5f, 5});
  nav().CancelPath(first);
  rt().RunFrames(2);
  // A cancelled request gets no answer at all, not even one with a failure status.
  EXPECT_EQ(a.size(), 1u);
}

TEST_F(NavigationTest, FailedRequestsAreAnsweredAndLogged) {
  std::vector<PathResult> answers;
  PathRequesterId id = Requester(answers);
  // Relies on TearDown clearing the shared mesh; one left by an earlier test would answer this
  // request.
  nav().RequestPath(id, {0, 0.5f, 0}, {0, 0.5f, 5});  // no mesh yet
  rt().RunFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, PathStatus::NoMesh);
  EXPECT_TRUE(answers[0].waypoints.empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "no navigation mesh"), 1);

  ASSERT_TRUE(nav().Rebuild(Level(), NavBuildSettings{}));
  // Platform B ends at z 40, so this end lies 80 units beyond the mesh.
  nav().RequestPath(id, {0, 0.5f, 0}, {0, 0.5f, 120});
  rt().RunFrames(1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].status, PathStatus::EndOffMesh);
  EXPECT_EQ(log.Count(LogLevel::Error, "end is off the navigation mesh"), 1);
}

// A controller retrying an unreachable point says so once, not every frame; another
// point, another requester or a rebuilt mesh is news again.
TEST_F(NavigationTest, ARepeatedFailureIsLoggedOncePerRequesterAndEnd) {
  ASSERT_TRUE(nav().Rebuild(Level(), NavBuildSettings{}));
  std::vector<PathResult> a, b;
  PathRequesterId first = Requester(a), second = Requester(b);
  const Vector3 away(0, 0.5f, 120), elsewhere(0, 0.5f, -120);
  for (int i = 0; i < 3; ++i) {
    // The start moves from z 0 to 0.5 and 1 while the end stays. The failure still counts as the
    // same one, since only the requester and the end matter.
    nav().RequestPath(first, {0, 0.5f, float(i) * 0.5f}, away);
    rt().RunFrames(1);
  }
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[2].status, PathStatus::EndOffMesh) << "still answered";
  EXPECT_EQ(log.Count(LogLevel::Error, "end is off the navigation mesh"), 1);
  nav().RequestPath(first, {0, 0.5f, 0}, elsewhere);
  nav().RequestPath(second, {0, 0.5f, 0}, away);
  rt().RunFrames(1);
  // One line from the loop, one for the new end and one for the second requester make three.
  EXPECT_EQ(log.Count(LogLevel::Error, "end is off the navigation mesh"), 3);
  ASSERT_TRUE(nav().Rebuild(Level(), NavBuildSettings{}));
  nav().RequestPath(first, {0, 0.5f, 0}, away);
  rt().RunFrames(1);
  EXPECT_EQ(log.Count(LogLevel::Error, "end is off the navigation mesh"), 4);
}

TEST_F(NavigationTest, PendingRequestsUseTheMeshRebuiltBeforeTheyAreAnswered) {
  ASSERT_TRUE(nav().Rebuild(Level(false), NavBuildSettings{}));
  std::vector<PathResult> answers;
  PathRequesterId id = Requester(answers);
  nav().RequestPath(id, {0, 0.5f, 0}, {0, 3.5f, 30});
  rt().RunFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  // Both ends lie on the mesh but on separate pieces, so the status is Unreachable and not
  // EndOffMesh.
  EXPECT_EQ(answers[0].status, PathStatus::Unreachable);

  nav().RequestPath(id, {0, 0.5f, 0}, {0, 3.5f, 30});
  // The request is already waiting when the mesh changes. The path is searched when the answer is
  // due, not when it is asked for, so it finds the new ramp.
  ASSERT_TRUE(nav().Rebuild(Level(true), NavBuildSettings{}));  // the ramp is built
  rt().RunFrames(1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[1].ok());
}

TEST_F(NavigationTest, ACallbackMayDestroyRequesters) {
  ASSERT_TRUE(nav().Rebuild(Level(), NavBuildSettings{}));
  int calls = 0;
  PathRequesterId a, b;
  // Whichever is answered first destroys both: the other, still pending, is dropped.
  auto destroyBoth = [&](const PathResult&) {
    ++calls;
    // One of these two calls destroys the requester whose callback is running at that moment, so
    // the queue has to cope with losing the entry it is working on.
    nav().DestroyRequester(a);
    nav().DestroyRequester(b);
  };
  // Both ids are captured by reference and get their values here, before the first frame can call
  // the callback.
  a = nav().CreateRequester(destroyBoth);
  b = nav().CreateRequester(destroyBoth);
  nav().RequestPath(a, {0, 0.5f, 0}, {1, 0.5f, 1});
  nav().RequestPath(b, {0, 0.5f, 0}, {1, 0.5f, 1});
  rt().RunFrames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(nav().IsValid(a));
  EXPECT_FALSE(nav().IsValid(b));
  nav().RequestPath(a, {0, 0.5f, 0}, {1, 0.5f, 1});  // stale: ignored with a warning
  rt().RunFrames(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(NavigationTest, StaticCollidersOnTheChosenLayersMakeTheMesh) {
  PhysicsWorld world;
  constexpr int kGround = 8, kOther = 9;
  // The shape takes full sizes, so the half extents are doubled. The defaults describe plain
  // ground: static and not a trigger.
  auto box = [&](const LevelBox& b, int layer, bool trigger = false, BodyType body = BodyType::Static) {
    ColliderDef def;
    def.shape = ShapeDef::Box({}, b.half * 2.0f);
    def.pose = {b.center, b.rotation, Vector3::one()};
    def.layer = layer;
    def.isTrigger = trigger;
    def.body.type = body;
    return world.CreateCollider(def);
  };
  box(kLow, kGround);
  box(kHigh, kGround);
  // The ramp starts on a layer outside the mask. Its id is kept so that the test can later move it
  // to the ground layer and then switch it off.
  ColliderId ramp = box(kRamp, kOther);
  box(kRamp, kGround, true);                      // a trigger where the ramp is: not ground
  box(kRamp, kGround, false, BodyType::Dynamic);  // a loose body there: not ground either

  // Collects the colliders and bakes from nothing on each call, so a change made to the world
  // shows in the next result.
  auto pathStatus = [&] {
    NavGeometry g;
    // The mask has one bit per layer: 1 shifted by 8 selects layer 8 and leaves out layer 9.
    g.AddStaticColliders(world, 1u << kGround);
    NavMesh mesh;
    if (!mesh.Build(g, NavBuildSettings{})) return PathStatus::NoMesh;
    PathResult r;
    mesh.FindPath({0, 0.5f, 0}, {0, 3.5f, 30}, r);
    return r.status;
  };
  // Three colliders stand where the ramp belongs, but one is on the wrong layer, one is a trigger
  // and one is dynamic, so the gap stays open.
  EXPECT_EQ(pathStatus(), PathStatus::Unreachable);
  world.SetLayer(ramp, kGround);
  EXPECT_EQ(pathStatus(), PathStatus::Ok);
  world.SetEnabled(ramp, false);
  // A disabled collider counts as absent even though it is now on the right layer.
  EXPECT_EQ(pathStatus(), PathStatus::Unreachable);
}

TEST_F(NavigationTest, RebuildFromPhysicsReadsTheSceneAndSceneUnloadDropsTheMesh) {
  RegisterPhysicsTypes();
  constexpr int kGround = 8;
  for (const LevelBox* b : {&kLow, &kHigh, &kRamp}) {
    GameObject* go = GameObject::Create("Ground");
    go->SetLayer(kGround);
    go->transform()->SetPosition(b->center);
    go->transform()->SetRotation(b->rotation);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = b->half * 2.0f;
    // The size is set after the component was added, so the collider is rebuilt before the
    // navigation system reads it.
    c->Rebuild();
  }
  ASSERT_TRUE(nav().RebuildFromPhysics(1u << kGround, NavBuildSettings{}));
  PathResult r;
  nav().mesh().FindPath({0, 0.5f, 0}, {0, 3.5f, 30}, r);
  EXPECT_TRUE(r.ok()) << ToString(r.status);

  Runtime::Reset();  // unloads the scene
  EXPECT_FALSE(nav().mesh().HasMesh());
}
