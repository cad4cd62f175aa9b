#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = -25.0f;

ColliderId StaticBox(PhysicsWorld& w, Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity()) {
  ColliderDef def;
  def.shape = ShapeDef::Box({}, size);
  def.pose.position = center;
  def.pose.rotation = rotation;
  return w.CreateCollider(def);
}

// Ground whose top face is y = 0.
ColliderId Floor(PhysicsWorld& w, Vector3 center = {0, -0.5f, 0}, Vector3 size = {40, 1, 40}) {
  return StaticBox(w, center, size);
}

// A character driven the way the game drives one: walk velocity plus a vertical
// velocity that falls at -25 in the air and decays towards 0 on the ground.
struct Walker {
  PhysicsWorld& world;
  ControllerId id;
  float vertical = 0.0f;
  CollisionFlags last = CollisionFlags::None;

  Walker(PhysicsWorld& w, Vector3 position, float stepOffset = 0.3f) : world(w) {
    CharacterControllerDef def;
    def.position = position;
    def.center = {0, 1, 0};
    def.radius = 0.5f;
    def.height = 2.0f;
    def.stepOffset = stepOffset;
    def.skinWidth = 0.05f;
    id = w.CreateController(def);
  }
  CollisionFlags Frame(Vector3 walkVelocity) {
    last = world.Move(id, walkVelocity * kFrame + Vector3{0, vertical * kFrame, 0}, kFrame);
    if (world.IsGrounded(id)) vertical = Mathf::Lerp(vertical, 0.0f, kFrame * 10.0f);
    else vertical += kGravity * kFrame;
    return last;
  }
  void Frames(int n, Vector3 walkVelocity = {}) {
    for (int i = 0; i < n; ++i) Frame(walkVelocity);
  }
  Vector3 Position() const { return world.GetPosition(id); }
};

TEST(CharacterController, SettlesOnFlatGroundAndStaysGrounded) {
  PhysicsWorld w;
  Floor(w);
  Walker c(w, {0, 1.5f, 0});
  c.Frames(60);
  EXPECT_TRUE(w.IsGrounded(c.id));
  EXPECT_NEAR(c.Position().y, 0.0f, 0.06f);
  // Standing still with the decaying fall speed: grounded every frame, no drift.
  for (int i = 0; i < 120; ++i) {
    c.Frame({});
    ASSERT_TRUE(HasFlag(c.last, CollisionFlags::Below)) << "frame " << i;
  }
  EXPECT_NEAR(c.Position().y, 0.0f, 0.06f);
  EXPECT_NEAR(c.Position().x, 0.0f, 1e-4f);
}

// A capsule standing still skips re-testing its spot while nothing near it
// changes; whatever arrives there must still push it out.
TEST(CharacterController, AnIdleCapsuleIsPushedOutOfWhatArrivesInIt) {
  PhysicsWorld w;
  ControllerId c = Walker(w, {0, 0, 0}).id;
  for (int i = 0; i < 5; ++i) w.Move(c, {}, kFrame);
  ASSERT_EQ(w.GetPosition(c), (Vector3{0, 0, 0}));

  struct Case {
    const char* what;
    std::function<void()> arrive;
  };
  ColliderId far = StaticBox(w, {20, 1, 0}, {1, 2, 1});
  float x = 0.0f;
  const Case cases[] = {
      {"a new box",
       [&] {
         StaticBox(w, {x + 0.8f, 1, 0}, {1, 2, 1});
       }},
      {"a box moved in",
       [&] {
         w.SetPose(far, {{x + 0.8f, 1, 0}, Quaternion::identity(), Vector3::one()});
       }},
  };
  for (const Case& k : cases) {
    k.arrive();
    w.Move(c, {}, kFrame);
    EXPECT_LT(w.GetPosition(c).x, x - 0.05f) << k.what;
    x = w.GetPosition(c).x - 5.0f;  // the next case starts clear of this one's box
    w.SetPosition(c, {x, 0, 0});
    for (int i = 0; i < 5; ++i) w.Move(c, {}, kFrame);
    ASSERT_EQ(w.GetPosition(c).x, x) << k.what;
  }
}

TEST(CharacterController, StandsOnAThirtyDegreeRampWithoutSlidingAndWalksUpIt) {
  PhysicsWorld w;
  Floor(w);
  // A 30 degree ramp rising towards +Z, its top face through the origin.
  Quaternion tilt = Quaternion::Euler(-30, 0, 0);
  StaticBox(w, tilt * Vector3{0, -0.25f, 0}, {6, 0.5f, 30}, tilt);
  Walker c(w, {0, 3.0f, 2.0f});
  c.Frames(60);
  ASSERT_TRUE(w.IsGrounded(c.id));
  Vector3 rest = c.Position();
  c.Frames(120);
  EXPECT_TRUE(w.IsGrounded(c.id));
  EXPECT_NEAR(c.Position().z, rest.z, 0.01f);
  EXPECT_NEAR(c.Position().y, rest.y, 0.01f);

  int grounded = 0;
  for (int i = 0; i < 60; ++i) grounded += HasFlag(c.Frame({0, 0, 4}), CollisionFlags::Below) ? 1 : 0;
  Vector3 end = c.Position();
  EXPECT_GT(end.z - rest.z, 3.5f);
  EXPECT_NEAR(end.y - rest.y, (end.z - rest.z) * std::tan(30.0f * Mathf::Deg2Rad), 0.15f);
  EXPECT_GE(grounded, 55);
}

TEST(CharacterController, WalksUpAMeshRamp) {
  PhysicsWorld w;
  // Flat mesh ground for z < 0, then a 30 degree ramp up to z = 10.
  float top = 10 * std::tan(30.0f * Mathf::Deg2Rad);
  const std::vector<Vector3> v{{-5, 0, -10}, {5, 0, -10}, {5, 0, 0}, {-5, 0, 0}, {5, top, 10}, {-5, top, 10}};
  const std::vector<uint32_t> idx{0, 3, 2, 0, 2, 1, 3, 5, 4, 3, 4, 2};
  ColliderDef def;
  def.shape = ShapeDef::Mesh(v, idx);
  w.CreateCollider(def);
  Walker c(w, {0, 0.5f, -5});
  c.Frames(30);
  ASSERT_TRUE(w.IsGrounded(c.id));
  int grounded = 0;
  for (int i = 0; i < 120; ++i) grounded += HasFlag(c.Frame({0, 0, 4}), CollisionFlags::Below) ? 1 : 0;
  EXPECT_GT(c.Position().z, 2.5f);
  // On a slope the capsule's foot rests r (1/cos - 1) above the surface, plus the skin.
  float cos30 = std::cos(30.0f * Mathf::Deg2Rad);
  float lift = 0.5f * (1 / cos30 - 1) + 0.05f / cos30;
  EXPECT_NEAR(c.Position().y, c.Position().z * std::tan(30.0f * Mathf::Deg2Rad) + lift, 0.03f);
  EXPECT_GE(grounded, 110);
}

TEST(CharacterController, SteeperThanTheSlopeLimitIsAWall) {
  PhysicsWorld w;
  Floor(w);
  Quaternion tilt = Quaternion::Euler(-60, 0, 0);
  StaticBox(w, Vector3{0, 0, 3} + tilt * Vector3{0, -0.25f, 0}, {6, 0.5f, 30}, tilt);
  Walker c(w, {0, 0, 0});
  c.Frames(20);
  c.Frames(90, {0, 0, 4});
  EXPECT_LT(c.Position().y, 0.5f);
  EXPECT_LT(c.Position().z, 3.0f);
}

TEST(CharacterController, StopsAtAWallAndSlidesAlongIt) {
  PhysicsWorld w;
  Floor(w);
  StaticBox(w, {0, 1.5f, 3.5f}, {40, 3, 1});  // wall face at z = 3
  Walker c(w, {0, 0, 0});
  c.Frames(10);
  c.Frames(60, {0, 0, 6});
  EXPECT_TRUE(HasFlag(c.last, CollisionFlags::Sides));
  EXPECT_TRUE(HasFlag(c.last, CollisionFlags::Below));
  EXPECT_NEAR(c.Position().z, 3.0f - 0.5f, 0.08f);

  // Diagonally into the wall: the part along it survives in full.
  float x0 = c.Position().x;
  c.Frames(30, {6, 0, 6});
  EXPECT_NEAR(c.Position().x - x0, 6.0f * 30 * kFrame, 0.05f);
  EXPECT_NEAR(c.Position().z, 2.5f, 0.08f);
}

TEST(CharacterController, ClimbsStepsUpToTheStepOffsetOnly) {
  struct Case {
    float height;
    bool climbs;
  };
  for (Case k : {Case{0.1f, true}, Case{0.25f, true}, Case{0.35f, false}, Case{0.6f, false}}) {
    SCOPED_TRACE(k.height);
    PhysicsWorld w;
    Floor(w);
    StaticBox(w, {0, k.height * 0.5f, 6}, {10, k.height, 6});  // front face at z = 3
    Walker c(w, {0, 0, 0}, 0.3f);
    c.Frames(10);
    for (int i = 0; i < 90; ++i) {
      c.Frame({0, 0, 3});
    }
    if (k.climbs) {
      EXPECT_GT(c.Position().z, 4.0f);
      EXPECT_NEAR(c.Position().y, k.height, 0.06f);
      EXPECT_TRUE(w.IsGrounded(c.id));
    } else {
      EXPECT_LT(c.Position().z, 3.0f);
      EXPECT_NEAR(c.Position().y, 0.0f, 0.06f);
    }
  }
}

TEST(CharacterController, WalksOffAnEdgeAndFalls) {
  PhysicsWorld w;
  Floor(w, {0, -0.5f, 0}, {10, 1, 4});  // ends at z = 2
  Walker c(w, {0, 0, 0});
  c.Frames(10);
  ASSERT_TRUE(w.IsGrounded(c.id));
  bool leftGround = false;
  for (int i = 0; i < 60 && !leftGround; ++i) leftGround = !HasFlag(c.Frame({0, 0, 4}), CollisionFlags::Below);
  ASSERT_TRUE(leftGround);
  EXPECT_GT(c.Position().z, 2.0f);
  c.Frames(30, {0, 0, 4});
  EXPECT_FALSE(w.IsGrounded(c.id));
  EXPECT_LT(c.Position().y, -1.0f);
}

TEST(CharacterController, HitsItsHeadWhenRising) {
  PhysicsWorld w;
  Floor(w);
  StaticBox(w, {0, 3.0f, 0}, {4, 1, 4});  // ceiling underside at y = 2.5
  Walker c(w, {0, 0, 0});
  CollisionFlags f = w.Move(c.id, {0, 1.0f, 0});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
  EXPECT_NEAR(c.Position().y, 0.5f, 0.06f);
}

TEST(CharacterController, DisabledDoesNotMove) {
  PhysicsWorld w;
  Floor(w);
  Walker c(w, {0, 0, 0});
  c.Frames(5);
  w.SetEnabled(c.id, false);
  Vector3 before = c.Position();
  EXPECT_EQ(w.Move(c.id, {1, -1, 1}), CollisionFlags::None);
  EXPECT_EQ(c.Position(), before);
  EXPECT_FALSE(w.IsGrounded(c.id));
  w.SetEnabled(c.id, true);
  w.Move(c.id, {1, -0.1f, 0});
  EXPECT_NEAR(c.Position().x, before.x + 1, 1e-3f);
}

TEST(CharacterController, IgnoredBoxIsWalkedThroughUntilTheIgnoreIsUndone) {
  PhysicsWorld w;
  Floor(w);
  ColliderId box = StaticBox(w, {0, 1, 3}, {4, 2, 1});
  Walker c(w, {0, 0, 0});
  ColliderId self = w.GetControllerCollider(c.id);
  w.IgnoreCollision(self, box);
  c.Frames(10);
  c.Frames(60, {0, 0, 6});
  EXPECT_GT(c.Position().z, 4.0f);

  w.IgnoreCollision(self, box, false);
  c.Frames(60, {0, 0, -6});
  EXPECT_NEAR(c.Position().z, 3.5f + 0.5f, 0.08f);
  EXPECT_TRUE(HasFlag(c.last, CollisionFlags::Sides));
}

TEST(CharacterController, ControllersBlockEachOtherUnlessTheirLayersDoNot) {
  for (bool collide : {true, false}) {
    SCOPED_TRACE(collide);
    PhysicsWorld w;
    Floor(w);
    w.SetLayerCollision(0, 8, collide);
    Walker a(w, {0, 0, 0});
    Walker b(w, {0, 0, 3});
    w.SetLayer(w.GetControllerCollider(b.id), 8);
    a.Frames(5);
    b.Frames(5);
    a.Frames(60, {0, 0, 5});
    if (collide) EXPECT_NEAR(a.Position().z, 2.0f, 0.1f);
    else EXPECT_GT(a.Position().z, 4.0f);
  }
}

TEST(CharacterController, KinematicBodiesBlockAndPushOutOfTheWay) {
  PhysicsWorld w;
  Floor(w);
  ColliderDef def;
  def.shape = ShapeDef::Box({}, {4, 2, 1});
  def.pose.position = {0, 1, 3};
  def.body.type = BodyType::Kinematic;
  ColliderId door = w.CreateCollider(def);
  Walker c(w, {0, 0, 0});
  c.Frames(5);
  c.Frames(60, {0, 0, 6});
  EXPECT_NEAR(c.Position().z, 2.0f, 0.08f);
  // The door slides onto the character: the next move resolves the overlap.
  w.SetPose(door, {{0, 1, 2.8f}, Quaternion::identity(), Vector3::one()});
  c.Frame({});
  EXPECT_LT(c.Position().z, 1.8f + 1e-3f);
  EXPECT_GT(c.Position().z, 1.7f);
}

// True when a sphere just inside the capsule (2 cm thinner) overlaps `id`: the
// capsule went into it.
bool CapsuleInside(const PhysicsWorld& w, Vector3 feet, ColliderId id) {
  ColliderId hits[8];
  for (float y : {0.5f, 1.0f, 1.5f}) {
    int n = w.OverlapSphere(feet + Vector3{0, y, 0}, 0.48f, hits);
    for (int i = 0; i < n; ++i)
      if (hits[i] == id) return true;
  }
  return false;
}

TEST(CharacterController, EveryKindOfColliderInItsWayStopsIt) {
  const std::vector<Vector3> quad{{-3, 0, 3}, {3, 0, 3}, {3, 3, 3}, {-3, 3, 3}};
  const std::vector<uint32_t> quadIndices{0, 1, 2, 0, 2, 3};
  auto collider = [](ShapeDef shape, Vector3 at, Quaternion rotation = Quaternion::identity(),
                     BodyType body = BodyType::Static) {
    ColliderDef def;
    def.shape = shape;
    def.pose = {at, rotation, Vector3::one()};
    def.body.type = body;
    return def;
  };
  struct Case {
    const char* what;
    ColliderDef def;
  };
  // Each one's near side lies about 3 ahead of the capsule's front.
  const Case cases[] = {
      {"box", collider(ShapeDef::Box({}, {4, 2, 1}), {0, 1, 3.5f})},
      {"box turned about y", collider(ShapeDef::Box({}, {6, 2, 1}), {0, 1, 4}, Quaternion::Euler(0, 30, 0))},
      {"kinematic box",
       collider(ShapeDef::Box({}, {4, 2, 1}), {0, 1, 3.5f}, Quaternion::identity(), BodyType::Kinematic)},
      {"sphere", collider(ShapeDef::Sphere({}, 0.8f), {0, 0.8f, 4.3f})},
      {"upright capsule", collider(ShapeDef::Capsule({}, 0.5f, 2), {0, 1, 4})},
      {"capsule lying across", collider(ShapeDef::Capsule({}, 0.4f, 6), {0, 0.4f, 3.9f}, Quaternion::Euler(0, 0, 90))},
      {"mesh wall", collider(ShapeDef::Mesh(quad, quadIndices), {0, 0, 0.5f})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PhysicsWorld w;
    Floor(w);
    ColliderId obstacle = w.CreateCollider(k.def);
    Walker c(w, {0, 0, 0});
    c.Frames(5);
    bool blocked = false;
    for (int i = 0; i < 90; ++i) {
      blocked = HasFlag(c.Frame({0, 0, 4}), CollisionFlags::Sides) || blocked;
      ASSERT_FALSE(CapsuleInside(w, c.Position(), obstacle)) << "frame " << i;
    }
    // Slow enough that passing through would leave it inside for some frames.
    EXPECT_TRUE(blocked);
  }
}

// One Move carries the capsule far: whatever lies at the far end of it, after
// a slide or a long fall, still stops it there.
TEST(CharacterController, ALongMoveStopsAtWhatLiesAtItsFarEnd) {
  struct Case {
    Vector3 move;
    Vector3 end;  // the feet; NaN where the move leaves that axis alone
    CollisionFlags flags;
  };
  const float s30 = 8 * std::sin(30.0f * Mathf::Deg2Rad), c30 = 8 * std::cos(30.0f * Mathf::Deg2Rad);
  const Case cases[] = {
      {{0, 0, 8}, {0, 0, 2.5f}, CollisionFlags::Sides},
      {{-8, 0, 0}, {-2.5f, 0, 0}, CollisionFlags::Sides},
      {{s30, 0, c30}, {2.5f, 0, 2.5f}, CollisionFlags::Sides},
      {{-s30, 0, -c30}, {-2.5f, 0, -2.5f}, CollisionFlags::Sides},
      {{0, -10, 0}, {0, -3, 0}, CollisionFlags::Below},
      {{0, 10, 0}, {0, 2, 0}, CollisionFlags::Above},
      {{3, -10, 6}, {2.5f, -3, 2.5f}, CollisionFlags::Sides | CollisionFlags::Below},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.move.x << ", " << k.move.y << ", " << k.move.z);
    PhysicsWorld w;
    // A closed room: walls' inner faces at x, z = +-3, a thin floor with its top
    // at y = -3 and a ceiling underside at y = 4. The capsule starts in the air.
    StaticBox(w, {3.5f, 0, 0}, {1, 10, 10});
    StaticBox(w, {-3.5f, 0, 0}, {1, 10, 10});
    StaticBox(w, {0, 0, 3.5f}, {10, 10, 1});
    StaticBox(w, {0, 0, -3.5f}, {10, 10, 1});
    StaticBox(w, {0, -3.025f, 0}, {10, 0.05f, 10});
    StaticBox(w, {0, 4.5f, 0}, {10, 1, 10});
    Walker c(w, {0, 0, 0});
    CollisionFlags f = w.Move(c.id, k.move);
    EXPECT_EQ(f, k.flags);
    Vector3 p = c.Position();
    EXPECT_NEAR(p.x, k.end.x, 0.1f);
    EXPECT_NEAR(p.y, k.end.y, 0.1f);
    EXPECT_NEAR(p.z, k.end.z, 0.1f);
  }
}

// Ground made of many small tiles: more colliders near the capsule than one
// move keeps track of, and it still walks on them and stops at the wall.
TEST(CharacterController, WalksOnGroundOfManySmallTiles) {
  PhysicsWorld w;
  // Tiles 0.125 wide, their tops at y = 0, and a wall of such columns, face at z = 2.
  for (int i = 0; i < 48; ++i)
    for (int j = 0; j < 48; ++j) {
      Vector3 at{-3 + 0.125f * (i + 0.5f), -0.5f, -3 + 0.125f * (j + 0.5f)};
      if (at.z > 2.0f) at.y += 1.5f;
      StaticBox(w, at, {0.125f, 1, 0.125f});
    }
  Walker c(w, {0, 0.5f, -2});
  c.Frames(30);
  ASSERT_TRUE(w.IsGrounded(c.id));
  int grounded = 0;
  for (int i = 0; i < 90; ++i) grounded += HasFlag(c.Frame({0, 0, 3}), CollisionFlags::Below) ? 1 : 0;
  EXPECT_GE(grounded, 85);
  EXPECT_NEAR(c.Position().y, 0.0f, 0.06f);
  EXPECT_NEAR(c.Position().z, 1.5f, 0.08f);
  EXPECT_TRUE(HasFlag(c.last, CollisionFlags::Sides));
}

// Passing right next to another capsule: a hair apart it goes straight by, a
// hair into it and it is turned aside.
TEST(CharacterController, PassesCloseByAnotherCapsuleOnlyWhenTheyDoNotTouch) {
  struct Case {
    float apart;  // between the axes; the radii add up to 1
    bool touches;
  };
  for (Case k : {Case{1.02f, false}, Case{0.99f, true}, Case{0.9f, true}}) {
    SCOPED_TRACE(k.apart);
    PhysicsWorld w;
    Floor(w);
    Walker still(w, {k.apart, 0, 3});
    Walker c(w, {0, 0, 0});
    still.Frames(5);
    c.Frames(5);
    bool sides = false;
    for (int i = 0; i < 90; ++i) sides = HasFlag(c.Frame({0, 0, 4}), CollisionFlags::Sides) || sides;
    EXPECT_EQ(sides, k.touches);
    if (k.touches) EXPECT_GT(std::abs(c.Position().x) + std::max(0.0f, 6.0f - c.Position().z), 0.01f);
    else {
      EXPECT_EQ(c.Position().x, 0.0f);
      EXPECT_NEAR(c.Position().z, 6.0f, 0.01f);
    }
  }
}

}  // namespace
