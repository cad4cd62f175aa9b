// The clip player and the animator as scene components: poses reach the child
// transforms by path and events call named methods once per pass.
#include <gtest/gtest.h>

#include "engine/anim/components/Animation.h"
#include "engine/anim/components/Animator.h"
#include "engine/core/RegistryFields.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class EndProbe : public Behaviour {
 public:
  int ends = 0;
  void OnEnd() { ++ends; }
};

class AnimationComponentTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAnimTypes();
    Registry::Register<EndProbe>("Test.EndProbe").Method("OnEnd", &EndProbe::OnEnd);
  }
  // A brick's model: the animator is added while the object is off, so it wakes
  // with its controller named.
  Animator* BrickModel() {
    GameObject* go = GameObject::Create("Model");
    go->SetActive(false);
    auto* animator = go->AddComponent<Animator>();
    animator->controller = "Animators/Brick.json";
    go->SetActive(true);
    return animator;
  }
};

TEST_F(AnimationComponentTest, AClipMovesTheChildAndCallsItsEventOnce) {
  WriteAsset("Animations/Drop.json", R"({"name":"Drop","length":1,"curves":[
      {"path":"Cam","property":"position","axis":1,"keys":[[0,10],[1,6]]}],
      "events":[{"time":1,"function":"OnEnd"}]})");
  WriteAsset("scenes/A.json", R"({"objects":[{"name":"Rig","components":[
      {"type":"Test.EndProbe"},{"type":"Anim.Animation","clips":["Animations/Drop.json"]}],
      "children":[{"name":"Cam","position":[1,10,2]}]}]})");
  SceneManager::SetBuildList({{"A", "scenes/A.json"}});
  SceneManager::LoadScene(0);
  rt().Frame(1.0f / 60);
  GameObject* rig = Runtime::Find("Rig");
  ASSERT_TRUE(rig);
  auto* anim = rig->GetComponent<Animation>();
  ASSERT_TRUE(anim->Play());
  rt().RunFrames(30);
  Vector3 half = rig->transform()->Find("Cam")->localPosition();
  EXPECT_NEAR(half.y, 8.0f, 0.1f);
  EXPECT_FLOAT_EQ(half.x, 1.0f);  // channels without a curve keep their value
  rt().RunFrames(60);
  EXPECT_FLOAT_EQ(rig->transform()->Find("Cam")->localPosition().y, 6.0f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(rig->GetComponent<EndProbe>()->ends, 1);
}

TEST_F(AnimationComponentTest, AMissingClipIsAnErrorAndPlayFails) {
  GameObject* go = GameObject::Create("Rig");
  go->SetActive(false);
  auto* anim = go->AddComponent<Animation>();
  anim->clips = {"Animations/None.json"};
  go->SetActive(true);
  EXPECT_FALSE(anim->Play());
  EXPECT_EQ(log.Count(LogLevel::Error, "Animations/None.json"), 1);
}

TEST_F(AnimationComponentTest, TheCharacterAnimatorRunsOnThePrefabRig) {
  GameObject* go = GameObject::Create("Character");
  go->SetActive(false);
  GameObject* body = GameObject::Create("Body", go->transform());
  body->transform()->SetLocalPosition({0, 0.9f, 0});
  GameObject::Create("LegL", body->transform());
  auto* animator = go->AddComponent<Animator>();
  animator->controller = "Animators/Character.json";
  go->SetActive(true);
  ASSERT_TRUE(animator->ready());
  animator->SetFloat("Speed", 100);
  rt().RunFrames(30);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  Quaternion leg = body->transform()->Find("LegL")->localRotation();
  rt().RunFrames(7);
  EXPECT_GT(Quaternion::Angle(leg, body->transform()->Find("LegL")->localRotation()), 1.0f);  // the legs swing
}

// A brick's model pops when told and otherwise lies still: lying still it must
// not count as moved, or physics and rendering redo its children every frame.
TEST_F(AnimationComponentTest, AnIdleBrickLeavesItsTransformAloneUntilItPopsAgain) {
  Animator* animator = BrickModel();
  ASSERT_TRUE(animator->ready());
  Transform* t = animator->transform();

  animator->SetTrigger("OnSpawn");
  rt().RunFrames(3);
  EXPECT_LT(t->localScale().x, 1.0f);  // growing from nothing
  rt().RunFrames(60);
  EXPECT_EQ(t->localScale(), Vector3::one());
  uint64_t settled = t->version();
  rt().RunFrames(120);
  EXPECT_EQ(t->version(), settled);
  EXPECT_TRUE(animator->runtime()->AtRestNow());

  animator->SetTrigger("OnCollect");
  rt().RunFrames(5);
  EXPECT_GT(t->localScale().x, 1.0f);  // the punch
  EXPECT_NE(t->version(), settled);
  rt().RunFrames(60);
  EXPECT_EQ(t->localScale(), Vector3::one());
}

// While the pose stands still the animator writes nothing; enabled again it
// puts its pose back over whatever moved the transform meanwhile.
TEST_F(AnimationComponentTest, EnablingAnAnimatorAgainPutsItsPoseBack) {
  Animator* animator = BrickModel();
  GameObject* go = animator->gameObject();
  rt().RunFrames(3);
  go->transform()->SetLocalScale({3, 3, 3});
  rt().RunFrames(3);
  EXPECT_EQ(go->transform()->localScale(), (Vector3{3, 3, 3}));
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  rt().RunFrames(1);
  EXPECT_EQ(go->transform()->localScale(), Vector3::one());
}

}  // namespace
