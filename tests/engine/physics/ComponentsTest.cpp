// The physics components in real scenes: transforms in, messages out.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/RegistryFields.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Physics.h"
#include "engine/physics/components/Rigidbody.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// exitWithNone counts a subset of exit: an exit whose other side is null raises both.
struct Counts {
  int enter = 0, stay = 0, exit = 0, exitWithNone = 0;
};

class TriggerProbe : public Behaviour {
 public:
  Counts counts;
  bool destroyOtherOnEnter = false;
  void OnTriggerEnter(Collider* other) override {
    ++counts.enter;
    // Destroying from inside the message is the case under test, so the object goes away while
    // physics messages are still being delivered.
    if (destroyOtherOnEnter && other) Runtime::Destroy(other->gameObject());
  }
  void OnTriggerStay(Collider*) override { ++counts.stay; }
  void OnTriggerExit(Collider* other) override {
    ++counts.exit;
    if (!other) ++counts.exitWithNone;
  }
};

class PhysicsComponentsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterPhysicsTypes();
    LayerMask::SetLayerName(8, "Ground");
    Registry::Register<TriggerProbe>("Test.TriggerProbe");
  }
  // The fields are written after AddComponent, so Rebuild() has to follow the last of them for the
  // collider to be built from these values.
  GameObject* Box(const char* name, Vector3 pos, Vector3 size, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    c->Rebuild();
    return go;
  }
  // The center sits at half the height (0.9 of 1.8), which puts the object's position at the
  // capsule's feet; y 0 means standing on the ground.
  CharacterController* Walker(Vector3 pos) {
    GameObject* go = GameObject::Create("Walker");
    go->transform()->SetPosition(pos);
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    cc->center = {0, 0.9f, 0};
    cc->Rebuild();
    return cc;
  }
  // step is a distance per frame, not a speed: 0.1 over 40 frames covers 4 units. The extra 0.05
  // downwards keeps the walker pressed to the ground.
  void Walk(CharacterController* cc, Vector3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      cc->Move(step + Vector3(0, -0.05f, 0));
      rt().Frame(1.0f / 60);
    }
  }
};

TEST_F(PhysicsComponentsTest, TriggerMessagesReachBothSidesEnterStayExit) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* zone = Box("Zone", {0, 1, 5}, {2, 2, 2}, true);
  auto* zoneProbe = zone->AddComponent<TriggerProbe>();
  CharacterController* cc = Walker({0, 0, 0});
  auto* walkerProbe = cc->gameObject()->AddComponent<TriggerProbe>();
  // The zone spans z 4 to 6. Forty steps bring the walker's centre to about z 4, and with its
  // radius of 0.4 it is inside from about z 3.6 on.
  Walk(cc, {0, 0, 0.1f}, 40);  // into the zone
  EXPECT_EQ(zoneProbe->counts.enter, 1);
  EXPECT_EQ(walkerProbe->counts.enter, 1);
  int stays = zoneProbe->counts.stay;
  EXPECT_GT(stays, 0);
  rt().RunFrames(30);  // standing inside: stay every physics step
  // Asks for 20 stays out of 30 frames, so the test does not depend on frames and physics steps
  // matching one to one.
  EXPECT_GE(zoneProbe->counts.stay - stays, 20);
  EXPECT_EQ(zoneProbe->counts.exit, 0);
  cc->SetEnabled(false);  // disabling the other side ends the overlap
  rt().RunFrames(3);
  EXPECT_EQ(zoneProbe->counts.exit, 1);
  EXPECT_EQ(zoneProbe->counts.enter, 1);
}

TEST_F(PhysicsComponentsTest, NoMessagesBetweenTwoStaticColliders) {
  // The boxes overlap deeply (x -1 to 1 against -0.5 to 1.5), so the silence comes from neither
  // having a Rigidbody or controller.
  GameObject* a = Box("A", {0, 0, 0}, {2, 2, 2}, true);
  Box("B", {0.5f, 0, 0}, {2, 2, 2});
  auto* probe = a->AddComponent<TriggerProbe>();
  rt().RunFrames(10);
  EXPECT_EQ(probe->counts.enter + probe->counts.stay, 0);
}

TEST_F(PhysicsComponentsTest, DestroyingFromInsideAMessageIsSafeAndEndsWithAnExit) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* zone = Box("Zone", {0, 1, 2}, {2, 2, 2}, true);
  auto* zoneProbe = zone->AddComponent<TriggerProbe>();
  zoneProbe->destroyOtherOnEnter = true;
  CharacterController* cc = Walker({0, 0, 0});
  Handle<GameObject> walker = cc->gameObject();
  // The handle is tested each round because the walker dies inside Frame(); it turns false then,
  // where a raw pointer would dangle. The component is fetched anew for the same reason.
  for (int i = 0; i < 40 && walker; ++i) {
    walker->GetComponent<CharacterController>()->Move({0, -0.05f, 0.1f});
    rt().Frame(1.0f / 60);
  }
  EXPECT_FALSE(walker);
  rt().RunFrames(3);
  EXPECT_EQ(zoneProbe->counts.enter, 1);
  EXPECT_EQ(zoneProbe->counts.exit, 1);
  // By the time the exit is delivered the walker is gone, so the zone gets null for the other
  // side.
  EXPECT_EQ(zoneProbe->counts.exitWithNone, 1);
}

TEST_F(PhysicsComponentsTest, IgnoredPairPassesThroughUntilUndone) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* wall = Box("Wall", {0, 1, 3}, {6, 2, 0.5f});
  CharacterController* cc = Walker({0, 0, 0});
  Physics::IgnoreCollision(cc, wall->GetComponent<Collider>());
  // Sixty steps lead to about z 6, past the wall at 2.75 to 3.25. The way back would end near 0 if
  // the wall did not hold again.
  Walk(cc, {0, 0, 0.1f}, 60);
  EXPECT_GT(cc->transform()->position().z, 4.0f);
  Physics::IgnoreCollision(cc, wall->GetComponent<Collider>(), false);
  Walk(cc, {0, 0, -0.1f}, 60);
  EXPECT_GT(cc->transform()->position().z, 3.0f);  // stopped on the far side of the wall
}

TEST_F(PhysicsComponentsTest, QueriesHonourMasksAndTheTriggerSwitch) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  ground->SetLayer(8);
  Box("Sensor", {0, 2, 0}, {2, 1, 2}, true);
  rt().Frame(1.0f / 60);
  PhysicsHit hit;
  uint32_t groundMask = 1u << 8;
  // Going down from y 5, the ray meets the sensor's top at 2.5 before the ground's at 0, so the
  // trigger switch alone decides which one is hit.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->name(), "Sensor");
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, kAllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Ground");
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, ~groundMask, QueryTriggerInteraction::Ignore));
  // The second vector holds half extents: the query runs from y -0.5 to 3.5 and so reaches both
  // the ground and the sensor.
  EXPECT_EQ(Physics::OverlapBox({0, 1.5f, 0}, {3, 2, 3}, Quaternion(), groundMask).size(), 1u);
  EXPECT_EQ(
      Physics::OverlapBox({0, 1.5f, 0}, {3, 2, 3}, Quaternion(), kAllLayers, QueryTriggerInteraction::Ignore).size(),
      1u);
  EXPECT_EQ(
      Physics::OverlapBox({0, 1.5f, 0}, {3, 2, 3}, Quaternion(), kAllLayers, QueryTriggerInteraction::Collide).size(),
      2u);
}

TEST_F(PhysicsComponentsTest, DynamicBodiesMoveTheirTransformAndAuthoredScenesLoad) {
  // Pickup has no Rigidbody of its own, so its trigger must attach to the parent's. The layer name
  // "Ground" resolves through the name set in SetUp.
  WriteAsset("scenes/P.json", R"({"objects":[
    {"name":"Floor","layer":"Ground","position":[0,-0.5,0],
     "components":[{"type":"Physics.BoxCollider","size":[20,1,20]}]},
    {"name":"Crate","position":[0,3,0],"components":[
       {"type":"Physics.Rigidbody","mass":2},{"type":"Physics.BoxCollider","size":[1,1,1]}],
     "children":[{"name":"Pickup","components":[{"type":"Physics.BoxCollider","isTrigger":true,"size":[2,2,2]}]}]}]})");
  SceneManager::SetBuildList({{"P", "scenes/P.json"}});
  SceneManager::LoadScene(0);
  rt().RunFrames(120);
  GameObject* crate = Runtime::Find("Crate");
  ASSERT_NE(crate, nullptr);
  // The floor's top is at y 0, so the unit crate rests with its centre at 0.5.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.1f);
  EXPECT_EQ(Runtime::Find("Floor")->layer(), 8);
  auto* pickup = Runtime::Find("Crate/Pickup")->GetComponent<Collider>();
  EXPECT_EQ(pickup->attachedRigidbody(), crate->GetComponent<Rigidbody>());
  EXPECT_NEAR(pickup->bounds().center.y, 0.5f, 0.15f);  // rides on the body
}

}  // namespace
