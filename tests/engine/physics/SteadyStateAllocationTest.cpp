// Step and Move run every frame: once a scene has warmed up they must not touch
// the heap. Counts our allocations (global operator new) and the backend's own
// (Bullet routes everything through its aligned allocator hook).
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {
// Bullet allocates through its own hook, not operator new: count those too.
void* BulletAlloc(size_t n) {
  TestSupport::AllocationCounter::Count();
  return std::malloc(n ? n : 1);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

using namespace Engine;

namespace {

TEST(PhysicsWorld, StepAndMoveAllocateNothingOnceWarm) {
  btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
  PhysicsWorld w;
  const int pickups = 9;
  for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) w.SetLayerCollision(pickups, layer, layer == 0);

  ColliderDef floor;
  floor.shape = ShapeDef::Box({}, {30, 1, 30});
  floor.pose.position = {0, -0.5f, 0};
  w.CreateCollider(floor);
  for (int i = 0; i < 40; ++i) {
    ColliderDef brick;
    brick.shape = ShapeDef::Box({}, {0.6f, 0.2f, 0.3f});
    brick.pose.position = {-6.0f + (i % 8) * 1.5f, 0.1f, -6.0f + (i / 8) * 3.0f};
    brick.body.type = BodyType::Dynamic;
    brick.layer = pickups + 1;
    ColliderId id = w.CreateCollider(brick);
    ColliderDef pickup;
    pickup.shape = ShapeDef::Box({}, {0.8f, 0.4f, 0.5f});
    pickup.isTrigger = true;
    pickup.layer = pickups;
    pickup.attachedTo = id;
    w.CreateCollider(pickup);
  }
  w.SetLayerCollision(pickups + 1, 0, true);
  for (int i = 0; i < 12; ++i) {
    ColliderDef zone;
    zone.shape = ShapeDef::Box({}, {1, 2, 1});
    zone.pose.position = {5.0f * std::cos(i * 0.52f), 1, 5.0f * std::sin(i * 0.52f)};
    zone.isTrigger = true;
    w.CreateCollider(zone);
  }
  std::vector<ControllerId> walkers;
  for (int i = 0; i < 3; ++i) {
    CharacterControllerDef def;
    def.position = {5.0f * std::cos(i * 2.1f), 0.1f, 5.0f * std::sin(i * 2.1f)};
    def.center = {0, 1, 0};
    walkers.push_back(w.CreateController(def));
  }
  std::array<ColliderId, 16> overlaps;
  // Walkers circle through the zones and the bricks, one lap every 3 s.
  auto frame = [&](int step) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      float a = step * 0.02f * 2.1f + static_cast<float>(i) * 2.1f;
      Vector3 along{-std::sin(a), 0, std::cos(a)};
      w.Move(walkers[i], along * (5.0f * 2.1f * 0.02f) + Vector3{0, -0.05f, 0}, 0.02f);
    }
    w.Step(0.02f);
    w.Raycast({0, 5, 0}, {0, -1, 0});
    w.OverlapBox({0, 1, 0}, {6, 1, 6}, Quaternion::identity(), overlaps);
  };
  int step = 0;
  for (; step < 400; ++step) frame(step);  // bricks asleep, every buffer at its size

  long enters = 0;
  TestSupport::AllocationCounter::Start();
  for (int end = step + 300; step < end; ++step) {
    frame(step);
    enters += static_cast<long>(w.TriggerEnters().size());
  }
  long allocations = TestSupport::AllocationCounter::Stop();
  btAlignedAllocSetCustom(nullptr, nullptr);
  EXPECT_GT(enters, 10);  // the loop really produced events
  EXPECT_EQ(allocations, 0);
}

}  // namespace
