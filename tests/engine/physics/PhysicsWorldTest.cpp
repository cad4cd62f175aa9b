/*
 * Drives PhysicsWorld and its layer table directly, with no scene or components in between. A
 * typical test creates colliders or controllers through the small helpers, changes them by id,
 * advances the world with Step and then reads poses, velocities or event lists. The event lists
 * describe the latest step, so tests that count over time read them after every Step. Ids carry an
 * index and a generation, and user data set at creation comes back in events and hits. Queries, in
 * contrast, answer at once and need no Step after a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using namespace Engine;

namespace {

// Fifty steps make one second: 25 steps are half a second of fall, and 150 give bodies three
// seconds to land and go to sleep.
constexpr float kStep = 0.02f;

Pose At(Vector3 p, Quaternion q = Quaternion::identity()) { return {p, q, Vector3::one()}; }

// By default this makes a solid, static box on layer 0. size holds full edge lengths, while the
// bounds the tests read back hold half of them.
ColliderId Box(PhysicsWorld& w, Vector3 center, Vector3 size, uint64_t userData = 0, BodyType body = BodyType::Static,
               bool trigger = false, int layer = 0) {
  ColliderDef def;
  def.shape = ShapeDef::Box({}, size);
  def.pose = At(center);
  def.userData = userData;
  def.body.type = body;
  def.isTrigger = trigger;
  def.layer = layer;
  return w.CreateCollider(def);
}

// One unit thick and centred at -0.5, so the top is at y 0 and a unit box rests on it with its
// centre at 0.5.
ColliderId Floor(PhysicsWorld& w, uint64_t userData = 1) { return Box(w, {0, -0.5f, 0}, {40, 1, 40}, userData); }

void Steps(PhysicsWorld& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(kStep);
}

// Radius and height stay at the defaults of the def; the walk-through test below counts on a
// radius of 0.5. The center offset places the capsule's middle one unit above position.
ControllerId Character(PhysicsWorld& w, Vector3 position, uint64_t userData) {
  CharacterControllerDef def;
  def.position = position;
  def.center = {0, 1, 0};
  def.userData = userData;
  return w.CreateController(def);
}

// ---- Layers ------------------------------------------------------------------

TEST(PhysicsLayers, DefaultNamesAndSymmetricMatrix) {
  PhysicsLayers layers;
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_EQ(layers.NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(layers.NameToLayer("Water"), 4);
  EXPECT_EQ(layers.NameToLayer("UI"), 5);
  EXPECT_EQ(layers.NameToLayer("Player"), -1);
  EXPECT_EQ(layers.NameToLayer(""), -1);
  layers.SetLayerName(9, "Player");
  EXPECT_EQ(layers.NameToLayer("Player"), 9);
  EXPECT_EQ(layers.LayerToName(9), "Player");
  EXPECT_EQ(layers.LayerToName(3), "");
  // A name that no layer has adds no bit, so the mask is 512 + 16 and "Nope" leaves no trace.
  EXPECT_EQ(layers.GetMask({"Player", "Water", "Nope"}), (1u << 9) | (1u << 4));

  EXPECT_TRUE(layers.GetLayerCollision(3, 9));
  // Set as (9, 3) and read in both orders, since the pair shares one setting. The pair (9, 9) must
  // stay on.
  layers.SetLayerCollision(9, 3, false);
  EXPECT_FALSE(layers.GetLayerCollision(3, 9));
  EXPECT_FALSE(layers.GetLayerCollision(9, 3));
  EXPECT_TRUE(layers.GetLayerCollision(9, 9));

  LogCapture log;
  // Out-of-range layers are refused with one error for each write, and reading such a pair answers
  // false.
  layers.SetLayerCollision(40, 1, false);
  layers.SetLayerName(-1, "x");
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_FALSE(layers.GetLayerCollision(40, 1));
}

// ---- Handles and bad input -----------------------------------------------------

TEST(PhysicsWorld, StaleIdsAreIgnoredEvenAfterTheirSlotIsReused) {
  PhysicsWorld w;
  ColliderId a = Box(w, {0, 5, 0}, Vector3::one(), 7, BodyType::Dynamic);
  w.DestroyCollider(a);
  EXPECT_FALSE(w.IsValid(a));
  // The slot is released for reuse by a Step. Without this one the new box would get a different
  // index and the test would not exercise reuse at all.
  w.Step(kStep);
  ColliderId b = Box(w, {3, 5, 0}, Vector3::one(), 8, BodyType::Dynamic);
  ASSERT_EQ(b.index, a.index);  // the slot came back with a new generation
  EXPECT_NE(b.generation, a.generation);

  // Each of these calls carries the index that b now owns. Only the generation tells them apart,
  // so a missing check would move, disable or destroy b, which the lines below would show.
  w.SetPose(a, At({100, 100, 100}));
  w.SetVelocity(a, {50, 0, 0});
  w.SetEnabled(a, false);
  w.DestroyCollider(a);
  w.SetUserData(a, 99);
  EXPECT_EQ(w.GetUserData(a), 0u);
  EXPECT_TRUE(w.IsValid(b));
  EXPECT_TRUE(w.IsEnabled(b));
  EXPECT_EQ(w.GetUserData(b), 8u);
  EXPECT_EQ(w.GetPose(b).position, (Vector3{3, 5, 0}));
  EXPECT_EQ(w.GetVelocity(b), Vector3{});
  // A ControllerId built from a dead collider's numbers names no controller, so Move does nothing
  // and reports no contact.
  EXPECT_EQ(w.Move(ControllerId{a.index, a.generation}, {1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(w.ColliderCount(), 1u);
}

TEST(PhysicsWorld, NonPositiveSizesAreClampedAndLoggedOnce) {
  PhysicsWorld w;
  LogCapture log;
  ColliderDef def;
  // Two bad sizes in one shape still give a single warning. The good one is kept: z 1 gives an
  // extent of 0.5, while x is raised from 0 to something small but positive.
  def.shape = ShapeDef::Box({}, {0, -2, 1});
  def.pose = At({0, 0, 0});
  ColliderId box = w.CreateCollider(def);
  EXPECT_EQ(log.Count(LogLevel::Warning, "non-positive size"), 1);
  Bounds b = w.GetBounds(box);
  EXPECT_GT(b.extents.x, 0.0f);
  EXPECT_LT(b.extents.x, 0.05f);
  EXPECT_NEAR(b.extents.z, 0.5f, 1e-3f);
  w.SetShape(box, ShapeDef::Box({}, {0, 0, 0}));  // the same collider again: no new line
  EXPECT_EQ(log.Count(LogLevel::Warning, "non-positive size"), 1);

  // Every pass creates a new collider, so each may warn once again. Covered are a zero sphere
  // radius, a negative capsule radius and a zero capsule height.
  for (ShapeDef bad : {ShapeDef::Sphere({}, 0), ShapeDef::Capsule({}, -1, 2), ShapeDef::Capsule({}, 0.5f, 0)}) {
    log.Clear();
    def.shape = bad;
    ColliderId id = w.CreateCollider(def);
    EXPECT_EQ(log.Count(LogLevel::Warning, "non-positive size"), 1);
    EXPECT_GT(w.GetBounds(id).extents.y, 0.0f);
  }
  w.Step(kStep);  // degenerate shapes still simulate
}

// ---- Bodies ------------------------------------------------------------------

TEST(PhysicsWorld, DynamicBoxFallsRestsAndReportsOneCollisionEnter) {
  PhysicsWorld w;
  ColliderId floor = Floor(w, 11);
  ColliderId box = Box(w, {0, 2, 0}, Vector3::one(), 22, BodyType::Dynamic);
  int enters = 0;
  // Falling 1.5 units takes about 0.55 seconds; the rest of the three seconds lets the box settle
  // and fall asleep. Enters are read inside the loop because the next Step replaces the list.
  for (int i = 0; i < 150; ++i) {
    w.Step(kStep);
    for (const CollisionEvent& e : w.CollisionEnters()) {
      ++enters;
      // The event is told from the moving box's side: the normal points from the floor up towards
      // it, and relativeVelocity is the speed of the impact, not the one left after it.
      EXPECT_EQ(e.collider, box);
      EXPECT_EQ(e.other, floor);
      EXPECT_EQ(e.userData, 22u);
      EXPECT_EQ(e.otherUserData, 11u);
      EXPECT_GT(e.normal.y, 0.9f);
      EXPECT_LT(e.relativeVelocity.y, -1.0f);
    }
  }
  EXPECT_EQ(enters, 1);
  EXPECT_NEAR(w.GetPose(box).position.y, 0.5f, 0.03f);
  EXPECT_TRUE(w.IsSleeping(box));
  w.WakeUp(box);
  EXPECT_FALSE(w.IsSleeping(box));
}

TEST(PhysicsWorld, GravitySwitchAndKinematicSwitch) {
  PhysicsWorld w;
  ColliderId box = Box(w, {0, 10, 0}, Vector3::one(), 0, BodyType::Dynamic);
  w.SetUseGravity(box, false);
  Steps(w, 25);
  EXPECT_NEAR(w.GetPose(box).position.y, 10.0f, 1e-4f);
  w.SetUseGravity(box, true);
  Steps(w, 25);  // half a second of free fall
  // Exact free fall gives 10 - 1.226 = 8.774. The 0.1 of slack covers integrating in steps of 0.02
  // seconds.
  EXPECT_NEAR(w.GetPose(box).position.y, 10.0f - 0.5f * 9.81f * 0.25f, 0.1f);

  // Switching and re-enabling keep the simulated pose (no jump back to the last SetPose).
  float y = w.GetPose(box).position.y;
  w.SetKinematic(box, true);
  EXPECT_NEAR(w.GetPose(box).position.y, y, 1e-4f);
  Steps(w, 10);
  // Compared exactly, because a kinematic body must not drift at all under gravity.
  EXPECT_EQ(w.GetPose(box).position.y, y);
  w.SetKinematic(box, false);
  Steps(w, 10);
  y = w.GetPose(box).position.y;
  EXPECT_LT(y, 9.5f);
  w.SetEnabled(box, false);
  w.SetEnabled(box, true);
  w.SetShape(box, ShapeDef::Box({}, {2, 2, 2}));
  EXPECT_NEAR(w.GetPose(box).position.y, y, 1e-4f);
  EXPECT_NEAR(w.GetBounds(box).extents.x, 1.0f, 1e-3f);
}

TEST(PhysicsWorld, KinematicBodyPushesADynamicOne) {
  PhysicsWorld w;
  Floor(w);
  ColliderId pusher = Box(w, {-2, 0.5f, 0}, Vector3::one(), 0, BodyType::Kinematic);
  ColliderId crate = Box(w, {0, 0.5f, 0}, Vector3::one(), 0, BodyType::Dynamic);
  Steps(w, 10);
  // The pusher advances 0.05 a step. After about 20 steps it has closed the gap of one unit
  // between the faces, and it ends at x 0.45, so its front face at 0.95 has shoved the crate well
  // beyond 0.4.
  for (int i = 0; i < 50; ++i) {
    w.SetPose(pusher, At({-2 + 0.05f * i, 0.5f, 0}));
    w.Step(kStep);
  }
  EXPECT_GT(w.GetPose(crate).position.x, 0.4f);
}

TEST(PhysicsWorld, ForceModes) {
  struct Case {
    ForceMode mode;
    float expectedVelocity;  // after one step, mass 2, push 10
  };
  // With mass 2 and a push of 10, one step gives 0.1 for Force, 0.2 for Acceleration, 5 for
  // Impulse and 10 for VelocityChange: the first two scale with the step time, the first and third
  // divide by mass.
  for (Case k : {Case{ForceMode::Force, 10.0f / 2 * kStep}, Case{ForceMode::Acceleration, 10.0f * kStep},
                 Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}}) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    PhysicsWorld w;
    ColliderDef def;
    def.shape = ShapeDef::Sphere({}, 0.5f);
    def.body.type = BodyType::Dynamic;
    def.body.mass = 2;
    def.body.useGravity = false;
    def.body.angularDrag = 0;
    ColliderId ball = w.CreateCollider(def);
    w.AddForce(ball, {10, 0, 0}, k.mode);
    w.Step(kStep);
    EXPECT_NEAR(w.GetVelocity(ball).x, k.expectedVelocity, 1e-3f);
    w.Step(kStep);  // forces last one step only
    EXPECT_NEAR(w.GetVelocity(ball).x, k.expectedVelocity, 1e-3f);
  }
}

TEST(PhysicsWorld, TorqueSpinsUnlessRotationIsFrozenAndSleepStopsABody) {
  PhysicsWorld w;
  ColliderId free = Box(w, {0, 0, 0}, Vector3::one(), 0, BodyType::Dynamic);
  ColliderId frozen = Box(w, {3, 0, 0}, Vector3::one(), 0, BodyType::Dynamic);
  w.SetFreezeRotation(frozen, true);
  // Both boxes get the same spin and push, so the frozen rotation is the only difference. At 1
  // unit per second, ten steps carry the frozen one from x 3 to about 3.2.
  for (ColliderId id : {free, frozen}) {
    w.SetUseGravity(id, false);
    w.AddTorque(id, {0, 5, 0}, ForceMode::Impulse);
    w.AddForce(id, {1, 0, 0}, ForceMode::VelocityChange);
  }
  Steps(w, 10);
  EXPECT_GT(w.GetAngularVelocity(free).y, 1.0f);
  EXPECT_GT(Quaternion::Angle(w.GetPose(free).rotation, Quaternion::identity()), 5.0f);
  EXPECT_EQ(w.GetAngularVelocity(frozen), Vector3{});
  EXPECT_EQ(w.GetPose(frozen).rotation, Quaternion::identity());
  EXPECT_GT(w.GetPose(frozen).position.x, 3.1f);  // still moves, only does not turn

  // The body was still moving and spinning, so an unchanged position after five steps shows that
  // Sleep halts it rather than waiting for it to calm down.
  w.Sleep(free);
  EXPECT_TRUE(w.IsSleeping(free));
  Pose before = w.GetPose(free);
  Steps(w, 5);
  EXPECT_EQ(w.GetPose(free).position, before.position);
  w.AddForce(free, {0, 1, 0}, ForceMode::Impulse);  // forces wake it
  EXPECT_FALSE(w.IsSleeping(free));
}

TEST(PhysicsWorld, ExplosionPushesAwayAndUpWithFalloff) {
  PhysicsWorld w;
  Floor(w);
  ColliderId near = Box(w, {1, 0.5f, 0}, Vector3::one(), 0, BodyType::Dynamic);
  ColliderId far = Box(w, {-3, 0.5f, 0}, Vector3::one(), 0, BodyType::Dynamic);
  ColliderId outside = Box(w, {0, 0.5f, 8}, Vector3::one(), 0, BodyType::Dynamic);
  // All three must be at rest and asleep first. Otherwise leftover velocity would spoil the exact
  // magnitudes, and the check that the outside box is never woken would mean nothing.
  Steps(w, 150);
  ASSERT_TRUE(w.IsSleeping(near));
  Vector3 origin{0, 0.5f, 0};
  for (ColliderId id : {near, far, outside}) w.AddExplosionForce(id, 10, origin, 5, 1.0f, ForceMode::Impulse);
  Vector3 vn = w.GetVelocity(near), vf = w.GetVelocity(far);  // an impulse acts at once
  EXPECT_GT(vn.x, 1.0f);
  EXPECT_GT(vn.y, 1.0f);  // the lowered explosion point lifts
  EXPECT_LT(vf.x, -1.0f);
  // The distance runs from the given origin to the body's centre, 1 for near and 3 for far, giving
  // 8 and 4. Lowering the point by the lift of 1 bends the direction only; measured from there,
  // near would be 1.41 away. The outside box, 8 away with a radius of 5, gets nothing.
  EXPECT_NEAR(vn.magnitude(), 10 * (1 - 1.0f / 5), 1e-3f);  // linear falloff with distance
  EXPECT_NEAR(vf.magnitude(), 10 * (1 - 3.0f / 5), 1e-3f);
  EXPECT_EQ(w.GetVelocity(outside), Vector3{});
  w.Step(kStep);
  EXPECT_TRUE(w.IsSleeping(outside));
  Steps(w, 10);
  EXPECT_GT(w.GetPose(near).position.x, 1.2f);
}

TEST(PhysicsWorld, IgnoredPairFallsThroughUntilUndone) {
  PhysicsWorld w;
  ColliderId floor = Floor(w);
  ColliderId shelf = Box(w, {0, 3, 0}, {4, 0.2f, 4});
  ColliderId box = Box(w, {0, 5, 0}, Vector3::one(), 0, BodyType::Dynamic);
  w.IgnoreCollision(box, shelf);
  // Asked with the ids swapped, since an ignored pair has no order.
  EXPECT_TRUE(w.IsCollisionIgnored(shelf, box));
  // Two seconds are enough to fall from 5 to the floor. Had the shelf held, the box would rest at
  // 3.6 instead.
  Steps(w, 100);
  EXPECT_NEAR(w.GetPose(box).position.y, 0.5f, 0.05f);  // went through the shelf
  w.IgnoreCollision(box, floor);
  Steps(w, 10);
  EXPECT_LT(w.GetPose(box).position.y, 0.3f);  // the floor let go too, even of a sleeping body
  w.IgnoreCollision(box, floor, false);
  EXPECT_FALSE(w.IsCollisionIgnored(box, floor));
  // The box has sunk into the floor by now, so it is lifted clear and stopped; the landing then
  // tests the restored contact and not how a deep overlap gets resolved.
  w.SetPose(box, At({0, 1.5f, 0}));
  w.SetVelocity(box, {});
  Steps(w, 50);
  EXPECT_NEAR(w.GetPose(box).position.y, 0.5f, 0.05f);
}

// ---- Triggers ----------------------------------------------------------------

struct EventCount {
  int enters = 0, stays = 0, exits = 0;
  void Read(const PhysicsWorld& w) {
    enters += static_cast<int>(w.TriggerEnters().size());
    stays += static_cast<int>(w.TriggerStays().size());
    exits += static_cast<int>(w.TriggerExits().size());
  }
};

TEST(PhysicsWorld, TriggerEnterStayExitWhenAControllerWalksThrough) {
  PhysicsWorld w;
  Floor(w);
  ColliderId zone = Box(w, {0, 1, 5}, {4, 2, 2}, 50, BodyType::Static, true);
  ControllerId c = Character(w, {0, 0.05f, 0}, 60);
  EventCount count;
  int overlappingSteps = 0;
  for (int i = 0; i < 100; ++i) {
    w.Move(c, {0, -0.01f, 0.1f});
    w.Step(kStep);
    count.Read(w);
    float z = w.GetPosition(c).z;
    // The zone spans z 4 to 6 and the radius is 0.5, so the overlap lasts while the centre is
    // between 3.5 and 6.5: about 30 steps of 0.1.
    bool inside = z + 0.5f > 4.0f && z - 0.5f < 6.0f;
    if (inside) ++overlappingSteps;
    // A stay is reported in the very step of the enter as well, and no longer in the step of the
    // exit. That is why the stays add up to exactly the overlapping steps.
    ASSERT_EQ(w.TriggerStays().size(), inside ? 1u : 0u) << "z " << z;
    for (const TriggerEvent& e : w.TriggerEnters()) {
      EXPECT_EQ(e.trigger, zone);
      EXPECT_EQ(e.other, w.GetControllerCollider(c));
      EXPECT_EQ(e.triggerUserData, 50u);
      EXPECT_EQ(e.otherUserData, 60u);
    }
  }
  EXPECT_EQ(count.enters, 1);
  EXPECT_EQ(count.exits, 1);
  EXPECT_EQ(count.stays, overlappingSteps);
  EXPECT_GT(overlappingSteps, 20);
}

TEST(PhysicsWorld, TriggerExitsWhenTheOtherIsDisabledOrDestroyed) {
  PhysicsWorld w;
  ColliderId zone = Box(w, {0, 0, 0}, {4, 4, 4}, 50, BodyType::Static, true);
  // Placed at y -1 so that the capsule's middle, one unit higher, is at the zone's centre. It and
  // the crate make the two enters.
  ControllerId c = Character(w, {0, -1, 0}, 60);
  ColliderId crate = Box(w, {1, 0, 0}, Vector3::one(), 70, BodyType::Kinematic);
  w.Step(kStep);
  ASSERT_EQ(w.TriggerEnters().size(), 2u);

  w.SetEnabled(c, false);
  w.Step(kStep);
  ASSERT_EQ(w.TriggerExits().size(), 1u);
  EXPECT_EQ(w.TriggerExits()[0].otherUserData, 60u);
  // The crate is still inside, so only the character's pair has ended. The next step then shows
  // that an exit is reported once.
  EXPECT_EQ(w.TriggerStays().size(), 1u);
  w.Step(kStep);
  EXPECT_TRUE(w.TriggerExits().empty());

  w.DestroyCollider(crate);
  w.Step(kStep);
  ASSERT_EQ(w.TriggerExits().size(), 1u);
  EXPECT_EQ(w.TriggerExits()[0].other, crate);  // stale now, but still names who left
  // The event carries its own copy of the user data. Asking the world with this stale id would
  // give 0.
  EXPECT_EQ(w.TriggerExits()[0].otherUserData, 70u);
  EXPECT_EQ(w.TriggerExits()[0].trigger, zone);

  w.SetEnabled(c, true);  // back inside: a fresh enter
  w.Step(kStep);
  EXPECT_EQ(w.TriggerEnters().size(), 1u);
  // Disabling the trigger itself ends its overlaps too. The character is the only one left inside,
  // hence one exit.
  w.SetEnabled(zone, false);
  w.Step(kStep);
  EXPECT_EQ(w.TriggerExits().size(), 1u);
}

// A collider made in the same step its predecessor was destroyed must not take
// over the old one's slot, or the trigger pass would read its pair as the old
// pair staying: the old one exits and the new one enters.
TEST(PhysicsWorld, ReplacingAColliderWithinAStepReportsAnExitAndAnEnter) {
  PhysicsWorld w;
  ColliderId zone = Box(w, {0, 0, 0}, {4, 4, 4}, 50, BodyType::Static, true);
  ColliderId old = Box(w, {1, 0, 0}, Vector3::one(), 70, BodyType::Kinematic);
  w.Step(kStep);
  ASSERT_EQ(w.TriggerEnters().size(), 1u);

  w.DestroyCollider(old);
  ColliderId fresh = Box(w, {1, 0, 0}, Vector3::one(), 71, BodyType::Kinematic);
  // A destroyed collider's slot is held back until the next Step, so the replacement gets another
  // index even though nothing else is using the old one.
  EXPECT_NE(fresh.index, old.index);
  w.Step(kStep);
  ASSERT_EQ(w.TriggerExits().size(), 1u);
  EXPECT_EQ(w.TriggerExits()[0].other, old);
  EXPECT_EQ(w.TriggerExits()[0].otherUserData, 70u);
  ASSERT_EQ(w.TriggerEnters().size(), 1u);
  EXPECT_EQ(w.TriggerEnters()[0].trigger, zone);
  EXPECT_EQ(w.TriggerEnters()[0].other, fresh);
  EXPECT_EQ(w.TriggerEnters()[0].otherUserData, 71u);

  w.DestroyCollider(fresh);
  w.Step(kStep);
  EXPECT_EQ(Box(w, {9, 0, 0}, Vector3::one()).index, fresh.index);  // after the step the slot comes back
}

TEST(PhysicsWorld, TriggerMessagesNeedABodyOrController) {
  PhysicsWorld w;
  Floor(w);
  // These overlaps are real, but both sides are static in each pair, and such pairs report
  // nothing. The brick added later differs only in being dynamic.
  Box(w, {0, 0, 0}, {2, 2, 2}, 1, BodyType::Static, true);  // static trigger sunk into the static floor
  Box(w, {5, 0.5f, 0}, {1, 1, 1}, 2, BodyType::Static);
  Box(w, {5, 0.5f, 0}, {2, 2, 2}, 3, BodyType::Static, true);  // around a static box
  Steps(w, 5);
  EventCount count;
  count.Read(w);
  EXPECT_EQ(count.enters + count.stays, 0);

  // A dynamic brick resting in a static trigger does get them, every step.
  ColliderId brick = Box(w, {0, 0.1f, 0}, {0.6f, 0.2f, 0.3f}, 4, BodyType::Dynamic);
  w.Step(kStep);
  ASSERT_EQ(w.TriggerEnters().size(), 1u);
  EXPECT_EQ(w.TriggerEnters()[0].other, brick);
  Steps(w, 150);  // asleep by now
  EXPECT_TRUE(w.IsSleeping(brick));
  // Sleeping does not end an overlap: the stay is still reported while the body no longer moves.
  EXPECT_EQ(w.TriggerStays().size(), 1u);
}

TEST(PhysicsWorld, TriggerOverlapIsExactNotBoundingBox) {
  PhysicsWorld w;
  ColliderDef def;
  def.shape = ShapeDef::Sphere({}, 1.0f);
  def.isTrigger = true;
  ColliderId ball = w.CreateCollider(def);
  // In the corner of the sphere's box but outside the sphere itself.
  ColliderId probe = Box(w, {0.95f, 0.95f, 0.95f}, {0.2f, 0.2f, 0.2f}, 0, BodyType::Kinematic);
  w.Step(kStep);
  EXPECT_TRUE(w.TriggerEnters().empty());
  // The first probe's nearest corner is 0.85 along each axis, about 1.47 from the centre and
  // outside the radius of 1. Here it is 0.5 along two axes, about 0.71 away, and so inside.
  w.SetPose(probe, At({0.6f, 0.6f, 0.0f}));
  w.Step(kStep);
  ASSERT_EQ(w.TriggerEnters().size(), 1u);
  EXPECT_EQ(w.TriggerEnters()[0].trigger, ball);
}

// Triggers meet where the shapes with their margins meet: a box's faces are where
// its size says, its edges rounded by the margin. Deep, shallow and grazing cases,
// face on and edge on, boxes and capsules.
TEST(PhysicsWorld, TriggerOverlapFollowsTheShapesToTheirEdges) {
  // x is the distance between centres. Two half sizes of 0.5 meet at 1.0, and the capsule's radius
  // of 0.4 meets the box at 0.9. Turned by 45 degrees, a sharp edge would reach 0.707 and meet the
  // face at 1.207; since 1.2 must miss and 1.18 must hit, the rounding takes off a little.
  struct Case {
    const char* what;
    bool capsule;
    float yaw, x;
    bool overlaps;
  };
  const Case kCases[] = {
      {"box deep inside", false, 0, 0.3f, true},
      {"box faces overlapping", false, 0, 0.97f, true},
      {"box faces just overlapping", false, 0, 0.9995f, true},
      {"box faces just apart", false, 0, 1.0005f, false},
      {"box faces apart", false, 0, 1.01f, false},
      {"box edge on, into the face", false, 45, 1.15f, true},
      {"box edge on, grazing the face", false, 45, 1.18f, true},
      {"box edge on, short of the face by its rounding", false, 45, 1.2f, false},
      {"capsule deep inside", true, 0, 0.5f, true},
      {"capsule overlapping", true, 0, 0.85f, true},
      {"capsule just overlapping", true, 0, 0.899f, true},
      {"capsule just apart", true, 0, 0.905f, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PhysicsWorld w;
    Box(w, {0, 0, 0}, {1, 1, 1}, 1, BodyType::Static, true);
    ColliderDef def;
    def.shape = c.capsule ? ShapeDef::Capsule({}, 0.4f, 2.0f) : ShapeDef::Box({}, {1, 1, 1});
    def.body.type = BodyType::Kinematic;
    def.pose = At({5, 0, 0});
    def.userData = 2;
    ColliderId other = w.CreateCollider(def);
    // The first step is taken far apart, so the enter below comes from moving a known collider
    // into the trigger, not from creating it there.
    w.Step(kStep);
    ASSERT_TRUE(w.TriggerEnters().empty());
    w.SetPose(other, At({c.x, 0, 0}, Quaternion::Euler(0, c.yaw, 0)));
    w.Step(kStep);
    EXPECT_EQ(w.TriggerEnters().size(), c.overlaps ? 1u : 0u);
    w.Step(kStep);  // resting where it was put: the same answer from the pairs kept
    EXPECT_EQ(w.TriggerStays().size(), c.overlaps ? 1u : 0u);
  }
}

// The layout recommended for bricks: the pick-up volume rides the brick on a
// layer that only meets characters, so resting bricks cost no trigger tests.
TEST(PhysicsWorld, AttachedTriggerRidesItsBody) {
  PhysicsWorld w;
  Floor(w);
  const int pickups = 9, characters = 10;
  // Switches layer 9 off against every layer but 10, itself and the brick's layer 0 included.
  for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) w.SetLayerCollision(pickups, layer, layer == characters);
  ColliderId brick = Box(w, {0, 3, 0}, {0.6f, 0.2f, 0.3f}, 1, BodyType::Dynamic);
  ColliderDef def;
  def.shape = ShapeDef::Box({}, {0.8f, 0.4f, 0.5f});
  def.isTrigger = true;
  def.userData = 2;
  def.layer = pickups;
  // The trigger gets no body settings of its own; it moves with the brick, as the bounds check
  // after the loop confirms.
  def.attachedTo = brick;
  ColliderId pickup = w.CreateCollider(def);
  ControllerId c = Character(w, {0, 0, 0}, 3);  // stands where the brick will land
  // Only the pick-up's layer was restricted, so on layer 10 the character is still solid for the
  // brick.
  w.SetLayer(w.GetControllerCollider(c), characters);
  EventCount count;
  for (int i = 0; i < 100; ++i) {
    w.Step(kStep);
    count.Read(w);
  }
  // The trigger fell with the brick into the character; it never reports its own body.
  EXPECT_NEAR(w.GetBounds(pickup).center.y, w.GetPose(brick).position.y, 1e-3f);
  EXPECT_LT(w.GetPose(brick).position.y, 2.0f);
  EXPECT_EQ(count.enters, 1);
  for (const TriggerEvent& e : w.TriggerStays()) {
    EXPECT_EQ(e.trigger, pickup);
    EXPECT_EQ(e.other, w.GetControllerCollider(c));
  }
  EXPECT_EQ(w.TriggerStays().size(), 1u);
}

TEST(PhysicsWorld, IgnoredPairSendsNoTriggerMessages) {
  PhysicsWorld w;
  ColliderId zone = Box(w, {0, 0, 0}, {4, 4, 4}, 1, BodyType::Static, true);
  ControllerId c = Character(w, {0, -1, 0}, 2);
  w.Step(kStep);
  ASSERT_EQ(w.TriggerEnters().size(), 1u);
  // Ignoring a pair that already overlaps ends it with a regular exit at the next step. Undoing
  // that gives a fresh enter, although nothing has moved.
  w.IgnoreCollision(zone, w.GetControllerCollider(c));
  w.Step(kStep);
  EXPECT_EQ(w.TriggerExits().size(), 1u);
  w.Step(kStep);
  EXPECT_TRUE(w.TriggerStays().empty());
  w.IgnoreCollision(zone, w.GetControllerCollider(c), false);
  w.Step(kStep);
  EXPECT_EQ(w.TriggerEnters().size(), 1u);
}

// Handlers may change the world while walking the lists: they only change in Step.
TEST(PhysicsWorld, DestroyingWhileWalkingEventsIsSafe) {
  PhysicsWorld w;
  Box(w, {0, 0, 0}, {10, 2, 10}, 1, BodyType::Static, true);
  std::vector<ColliderId> coins;
  for (int i = 0; i < 8; ++i)
    coins.push_back(Box(w, {i - 4.0f, 0, 0}, {0.5f, 0.5f, 0.5f}, 100 + i, BodyType::Kinematic));
  w.Step(kStep);
  ASSERT_EQ(w.TriggerEnters().size(), 8u);
  int seen = 0;
  // Each round destroys one coin, destroys coins[0] again and adds a box, yet the list being
  // walked keeps its eight entries. The repeated destroys must not add exits at the next step.
  for (const TriggerEvent& e : w.TriggerEnters()) {
    ++seen;
    w.DestroyCollider(e.other);
    w.DestroyCollider(coins[0]);  // some already gone: ignored
    Box(w, {0, 0, 0}, Vector3::one(), 0, BodyType::Kinematic);
  }
  EXPECT_EQ(seen, 8);
  w.Step(kStep);
  EXPECT_EQ(w.TriggerExits().size(), 8u);
  EXPECT_EQ(w.TriggerEnters().size(), 8u);  // the new ones
}

// ---- Queries -----------------------------------------------------------------

TEST(PhysicsWorld, RaycastHonoursLayerMasksAndTheTriggerSwitch) {
  PhysicsWorld w;
  // Four unit boxes stand in a row along the ray, each front face half a unit before its centre.
  // Each case below filters out the nearer ones in a different way.
  ColliderId trigger = Box(w, {0, 0, 2}, Vector3::one(), 1, BodyType::Static, true);
  ColliderId onLayer8 = Box(w, {0, 0, 4}, Vector3::one(), 2, BodyType::Static, false, 8);
  ColliderId ignoreRaycast = Box(w, {0, 0, 6}, Vector3::one(), 3, BodyType::Static, false, kIgnoreRaycastLayer);
  ColliderId wall = Box(w, {0, 0, 8}, Vector3::one(), 4);
  struct Case {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    ColliderId expected;
  };
  // UseGlobal follows the world's switch, while Ignore and Collide override it in both directions.
  // The last but one and the one before it differ in the mask: the default mask skips the
  // ignore-raycast box and reaches the wall, kAllLayers stops at that box.
  const Case cases[] = {
      {kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, trigger},
      {kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, onLayer8},
      {kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, onLayer8},
      {kDefaultRaycastLayers, QueryTriggerInteraction::Collide, false, trigger},
      {kDefaultRaycastLayers & ~(1u << 8), QueryTriggerInteraction::Ignore, true, wall},
      {kAllLayers & ~(1u << 8), QueryTriggerInteraction::Ignore, true, ignoreRaycast},
      {1u << 8, QueryTriggerInteraction::Collide, true, onLayer8},
  };
  for (const Case& k : cases) {
    w.SetQueriesHitTriggers(k.globalHitsTriggers);
    auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, 100, k.mask, k.triggers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, k.expected);
    EXPECT_EQ(hit->userData, w.GetUserData(k.expected));
    EXPECT_NEAR(hit->distance, w.GetPose(k.expected).position.z - 0.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
  w.SetQueriesHitTriggers(true);
  // The nearest face is 1.5 away, so a ray of length 1 ends before it.
  EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 1}, 1.0f).has_value());  // too short
  EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 1, 0}, 100).has_value());

  std::array<RaycastHit, 8> hits;
  int n = w.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, hits, kAllLayers);
  ASSERT_EQ(n, 4);
  // Hits come back sorted from near to far: 1.5, 3.5, 5.5 and 7.5. The size of the span caps how
  // many are returned.
  for (int i = 0; i < n; ++i) EXPECT_NEAR(hits[i].distance, 1.5f + 2.0f * i, 1e-3f);
  EXPECT_EQ(w.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, std::span(hits).first(2), kAllLayers), 2);

  // Takes effect for queries at once, with no Step in between.
  w.SetEnabled(trigger, false);
  auto hit = w.Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, onLayer8);
}

// An overlap box finds what a contact test finds: boxes with their edges rounded by
// the margin, capsules, deep inside, just touching or just apart; a full result
// buffer stops the search.
TEST(PhysicsWorld, OverlapBoxFindsShapesToTheirEdges) {
  // The limits are the same as for triggers: 1.0 face to face, a little under 1.207 edge on and
  // 0.9 for the capsule. The query box, given by half extents, is a unit cube.
  struct Case {
    const char* what;
    bool capsule;
    float yaw, x;
    bool found;
  };
  const Case kCases[] = {
      {"box inside", false, 0, 0.2f, true},
      {"box faces overlapping", false, 0, 0.97f, true},
      {"box faces just overlapping", false, 0, 0.9995f, true},
      {"box faces just apart", false, 0, 1.0005f, false},
      {"box edge on, its rounded edge in", false, 45, 1.18f, true},
      {"box edge on, its rounded edge short of the face", false, 45, 1.2f, false},
      {"capsule inside", true, 0, 0.1f, true},
      {"capsule overlapping", true, 0, 0.8f, true},
      {"capsule just overlapping", true, 0, 0.899f, true},
      {"capsule just apart", true, 0, 0.902f, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PhysicsWorld w;
    ColliderDef def;
    def.shape = c.capsule ? ShapeDef::Capsule({}, 0.4f, 2.0f) : ShapeDef::Box({}, {1, 1, 1});
    def.pose = At({c.x, 0, 0}, Quaternion::Euler(0, c.yaw, 0));
    ColliderId other = w.CreateCollider(def);
    std::array<ColliderId, 4> found;
    int n = w.OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::identity(), found, kAllLayers);
    ASSERT_EQ(n, c.found ? 1 : 0);
    if (n) {
      EXPECT_EQ(found[0], other);
    }
  }
  PhysicsWorld w;
  std::vector<ColliderId> row;
  // The boxes sit at x 0 to 1.5, and the query reaches from -0.25 to 1.75, so all six are inside.
  for (int i = 0; i < 6; ++i) row.push_back(Box(w, {float(i) * 0.3f, 0, 0}, {0.2f, 0.2f, 0.2f}));
  std::array<ColliderId, 8> found;
  int n = w.OverlapBox({0.75f, 0, 0}, {1, 1, 1}, Quaternion::identity(), found, kAllLayers);
  ASSERT_EQ(n, 6);
  // An overlap query promises no order, so both lists are sorted by index before they are
  // compared.
  auto byIndex = [](ColliderId a, ColliderId b) { return a.index < b.index; };
  std::sort(found.begin(), found.begin() + n, byIndex);
  std::sort(row.begin(), row.end(), byIndex);
  EXPECT_TRUE(std::equal(row.begin(), row.end(), found.begin()));
  EXPECT_EQ(w.OverlapBox({0.75f, 0, 0}, {1, 1, 1}, Quaternion::identity(), std::span(found).first(4), kAllLayers), 4);
}

TEST(PhysicsWorld, OverlapQueriesHonourLayerMasksAndTheTriggerSwitch) {
  PhysicsWorld w;
  ColliderId solid = Box(w, {0, 0, 0}, Vector3::one(), 1);
  ColliderId zone = Box(w, {1.2f, 0, 0}, Vector3::one(), 2, BodyType::Static, true);
  ColliderId water = Box(w, {-1.2f, 0, 0}, Vector3::one(), 3, BodyType::Static, false, 4);
  Box(w, {0, 0, 5}, Vector3::one(), 4);  // far away
  std::array<ColliderId, 8> out;
  // Looks at the first n entries only, as the rest of the buffer may still hold ids from an
  // earlier query.
  auto found = [&](int n, ColliderId id) { return std::find(out.begin(), out.begin() + n, id) != out.begin() + n; };

  // The side boxes begin at 0.7 from the middle, so a half extent of 1 along x reaches them both.
  int n = w.OverlapBox({0, 0, 0}, {1, 0.5f, 0.5f}, Quaternion::identity(), out);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(found(n, solid) && found(n, zone) && found(n, water));
  n = w.OverlapBox({0, 0, 0}, {1, 0.5f, 0.5f}, Quaternion::identity(), out, ~(1u << 4),
                   QueryTriggerInteraction::Ignore);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(out[0], solid);
  // Rotated: a thin box turned 90 degrees no longer reaches the side boxes.
  n = w.OverlapBox({0, 0, 0}, {1.0f, 0.1f, 0.1f}, Quaternion::Euler(0, 90, 0), out);
  // After the turn the long side points along z and x reaches just 0.1, far short of 0.7.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(out[0], solid);
  EXPECT_EQ(w.OverlapBox({0, 0, 0}, {1, 0.5f, 0.5f}, Quaternion::identity(), std::span(out).first(2)), 2);

  // The sphere covers x 0.9 to 1.5, inside the zone and clear of the solid box, which ends at 0.5.
  n = w.OverlapSphere({1.2f, 0, 0}, 0.3f, out);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(out[0], zone);
  EXPECT_EQ(w.OverlapSphere({1.2f, 0, 0}, 0.3f, out, kAllLayers, QueryTriggerInteraction::Ignore), 0);

  auto cast = w.SphereCast({0, 0, -5}, 0.25f, {0, 0, 1}, 20);
  ASSERT_TRUE(cast.has_value());
  EXPECT_EQ(cast->collider, solid);
  // The distance is how far the sphere's centre travels until its surface touches: 5 less the
  // box's half size and the radius, 4.25.
  EXPECT_NEAR(cast->distance, 5 - 0.5f - 0.25f, 0.02f);
}

TEST(PhysicsWorld, StaticMeshColliderIsSolidForBodiesAndRays) {
  PhysicsWorld w;
  const std::vector<Vector3> vertices{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Both triangles are wound so that (b - a) x (c - a) points up, the side that the ball and the
  // ray come from.
  const std::vector<uint32_t> indices{0, 2, 1, 0, 3, 2};
  ColliderDef def;
  def.shape = ShapeDef::Mesh(vertices, indices);
  // Scaling by 2 widens the quad from 5 to 10 on each side, and the pose lifts it to y 1. The ball
  // at x 8 and the ray at x -8 would both miss an unscaled mesh.
  def.pose = {{0, 1, 0}, Quaternion::identity(), {2, 1, 2}};
  ColliderId ground = w.CreateCollider(def);
  ColliderId ball = [&] {
    ColliderDef b;
    b.shape = ShapeDef::Sphere({}, 0.5f);
    b.pose = At({8, 4, 0});  // over the scaled part
    b.body.type = BodyType::Dynamic;
    return w.CreateCollider(b);
  }();
  Steps(w, 100);
  // The surface at y 1 plus the ball's radius of 0.5.
  EXPECT_NEAR(w.GetPose(ball).position.y, 1.5f, 0.05f);
  auto hit = w.Raycast({-8, 5, 1}, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, ground);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
}

}  // namespace
