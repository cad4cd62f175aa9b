/*
 * Loads scenes from JSON assets, builds objects by hand, runs whole frames and then checks which
 * callbacks ran and in what order. Recorder components write "label.Callback" entries into one
 * shared list, and the tests compare positions in it. The component types must be registered
 * before a scene that names them is loaded, which the fixture's set-up does along with writing two
 * scenes and their build list. Handles, activation, component lookup, prefabs and objects kept
 * across loads are checked on the same fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/RegistryFields.h"
#include "engine/core/Runtime.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// Shared by all recorders and tests in the process, so set-up empties it. Entries stay in call
// order, which makes an index usable as a point in time.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
 public:
  std::string label;
  bool destroySelfInAwake = false;
  // Filled from a path in the scene JSON, so it can point at an object that is listed later than
  // its owner.
  Handle<GameObject> other;
  void Awake() override {
    g_calls.push_back(label + ".Awake");
    // The object is still usable for the rest of this call, because destruction is deferred to the
    // end of the frame.
    if (destroySelfInAwake) Runtime::Destroy(gameObject());
  }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void Update() override {
    // Logs the first update alone, so running more frames adds no further Update entries for this
    // instance.
    if (updates++ == 0) g_calls.push_back(label + ".Update");
  }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
  int updates = 0;
};

class Plain : public Behaviour {};

// Ties the "type" names and keys used in the scene JSON to C++ types and members. A key without a
// Field entry counts as unknown, so Plain, which has none, serves for the "bogus" case.
void RegisterTestTypes() {
  Registry::Register<Recorder>("Test.Recorder")
      .Field("label", &Recorder::label)
      .Field("destroySelfInAwake", &Recorder::destroySelfInAwake)
      .Field("other", &Recorder::other);
  Registry::Register<Plain>("Test.Plain");
}

// Gives the first position of a call, or -1 if it never ran. As -1 is less than any real position,
// a less-than check does not show by itself that the left call happened.
int IndexOf(const std::string& call) {
  auto it = std::find(g_calls.begin(), g_calls.end(), call);
  return it == g_calls.end() ? -1 : static_cast<int>(it - g_calls.begin());
}

class LifecycleTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestTypes();
    // Comes after the base set-up, so nothing recorded up to here can reach the test's own checks.
    g_calls.clear();
    // First refers to /Second/Child, which comes after it in the file, so the path can be resolved
    // only once the later objects exist.
    WriteAsset("scenes/A.json", R"({"name":"A","objects":[
      {"name":"First","components":[{"type":"Test.Recorder","label":"a1","other":{"ref":"/Second/Child"}}]},
      {"name":"Second","components":[{"type":"Test.Recorder","label":"a2"}],
       "children":[{"name":"Child","components":[{"type":"Test.Recorder","label":"a3"}]}]}]})");
    // The unknown type sits between two good components, so b1 and Plain show that loading goes on
    // past it.
    WriteAsset("scenes/B.json", R"({"name":"B","objects":[
      {"name":"Only","components":[{"type":"Test.Recorder","label":"b1"},{"type":"No.Such"},
                                   {"type":"Test.Plain","bogus":1}]}]})");
    SceneManager::SetBuildList({{"A", "scenes/A.json"}, {"B", "scenes/B.json"}});
  }
};

TEST_F(LifecycleTest, SceneLoadRunsAwakeEnableBeforeAnyStartAndStartBeforeUpdate) {
  SceneManager::LoadScene("A");
  // A single frame has to carry the load through Awake, OnEnable, Start and the first Update.
  rt().Frame(1.0f / 60);
  ASSERT_EQ(SceneManager::GetActiveScene()->name(), "A");
  // Every object's Awake/OnEnable comes before the first Start.
  int firstStart = IndexOf("a1.Start");
  // The entries for a1 might run 0 Awake, 1 OnEnable, with a1.Start at 6 once all three objects
  // have been enabled; an OnEnable of a3 at 7 would fail.
  for (auto* l : {"a1", "a2", "a3"}) {
    EXPECT_LT(IndexOf(std::string(l) + ".Awake"), IndexOf(std::string(l) + ".OnEnable"));
    EXPECT_LT(IndexOf(std::string(l) + ".OnEnable"), firstStart) << l;
    EXPECT_LT(IndexOf(std::string(l) + ".Start"), IndexOf(std::string(l) + ".Update")) << l;
  }
  // Hierarchy order within a phase.
  EXPECT_LT(IndexOf("a1.Awake"), IndexOf("a2.Awake"));
  EXPECT_LT(IndexOf("a2.Awake"), IndexOf("a3.Awake"));
  // References by path are resolved before Awake.
  auto* first = Runtime::Find("First")->GetComponent<Recorder>();
  ASSERT_TRUE(first->other);
  EXPECT_EQ(first->other->name(), "Child");
}

TEST_F(LifecycleTest, LoadingAnotherSceneDisablesThenDestroysTheOldOne) {
  SceneManager::LoadScene("A");
  rt().RunFrames(2);
  // Drops the calls made while A was loading and running. It must come before LoadScene, so that
  // whatever the switch triggers is kept.
  g_calls.clear();
  SceneManager::LoadScene("B");
  rt().Frame(1.0f / 60);
  for (auto* l : {"a1", "a2", "a3"}) {
    // This check anchors the two below: with OnDisable at 0 or later, OnDestroy must be present to
    // be greater, and b1.Awake must be present to be greater still.
    EXPECT_GE(IndexOf(std::string(l) + ".OnDisable"), 0) << l;
    EXPECT_LT(IndexOf(std::string(l) + ".OnDisable"), IndexOf(std::string(l) + ".OnDestroy")) << l;
    EXPECT_LT(IndexOf(std::string(l) + ".OnDestroy"), IndexOf("b1.Awake")) << l;
  }
  EXPECT_GE(IndexOf("b1.Start"), 0);
  // Unknown type and field were logged and skipped; the rest of the object loaded.
  EXPECT_EQ(log.Count("Unknown component type 'No.Such'"), 1);
  EXPECT_EQ(log.Count("Unknown field 'bogus'"), 1);
  EXPECT_NE(Runtime::Find("Only")->GetComponent<Plain>(), nullptr);
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsNoneAfterTheFrame) {
  GameObject* go = GameObject::Create("Doomed");
  auto* rec = go->AddComponent<Recorder>();
  // One handle for the object and one for its component, as both must turn empty when the object
  // goes.
  Handle<GameObject> h = go;
  Handle<Recorder> hr = rec;
  rt().Frame(1.0f / 60);
  Runtime::Destroy(go);
  EXPECT_TRUE(h);  // deferred to the end of the frame
  rt().Frame(1.0f / 60);
  EXPECT_FALSE(h);
  EXPECT_TRUE(h == nullptr);
  EXPECT_FALSE(hr);
  // A new object reusing the slot is not mistaken for the old one.
  GameObject* fresh = GameObject::Create("Fresh");
  EXPECT_FALSE(h);
  EXPECT_TRUE(Handle<GameObject>(fresh));
}

// Destroy called from Awake still lets OnDestroy run, but Start and Update must be skipped. Three
// frames give them ample chance to show up if they were not.
TEST_F(LifecycleTest, ObjectDestroyedInAwakeNeverStartsOrUpdates) {
  WriteAsset("scenes/C.json", R"({"objects":[{"name":"Second","components":[
      {"type":"Test.Recorder","label":"dup","destroySelfInAwake":true}]}]})");
  SceneManager::SetBuildList({{"C", "scenes/C.json"}});
  SceneManager::LoadScene("C");
  rt().RunFrames(3);
  EXPECT_GE(IndexOf("dup.Awake"), 0);
  EXPECT_EQ(IndexOf("dup.Start"), -1);
  EXPECT_EQ(IndexOf("dup.Update"), -1);
  EXPECT_GE(IndexOf("dup.OnDestroy"), 0);
  EXPECT_EQ(Runtime::Find("Second"), nullptr);
}

TEST_F(LifecycleTest, DeactivationCascadesAndAwakeWaitsForFirstActivation) {
  GameObject* parent = GameObject::Create("P");
  // The parent must be inactive before the child gets its component, or there would be no
  // activation left for Awake to wait for.
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent->transform());
  auto* rec = child->AddComponent<Recorder>();
  // Set while Awake is still pending, so the later entry reads "c.Awake".
  rec->label = "c";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(IndexOf("c.Awake"), -1);
  // No frame runs in this test, so Awake, OnEnable and later OnDisable must happen inside
  // SetActive itself.
  parent->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_GE(IndexOf("c.OnEnable"), 0);
  // Added under an inactive parent, so Awake waited for the activation.
  EXPECT_GE(IndexOf("c.Awake"), 0);
  parent->SetActive(false);
  EXPECT_GE(IndexOf("c.OnDisable"), 0);
  EXPECT_FALSE(rec->isActiveAndEnabled());
  // The plain search passes over components on inactive objects; passing true includes them.
  EXPECT_EQ(Runtime::FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(Runtime::FindObjectOfType<Recorder>(true), rec);
}

TEST_F(LifecycleTest, ComponentLookupAndSiblingIndex) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root->transform());
  GameObject* b = GameObject::Create("B", root->transform());
  auto* deep = GameObject::Create("Deep", b->transform())->AddComponent<Plain>();
  // Deep stays active itself, but its inactive parent is enough to hide it from the search that
  // skips inactive objects.
  b->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Plain>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Plain>(true), deep);
  // The search upward begins at the component's own object, so it finds Deep's transform and not
  // B's.
  EXPECT_EQ(deep->GetComponentInParent<Transform>(true), deep->transform());
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  // Turns the order A, B into B, A, so B goes from index 1 to 0.
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(root->transform()->GetChild(0), b->transform());
  EXPECT_EQ(root->transform()->Find("B/Deep"), deep->transform());
}

TEST_F(LifecycleTest, PrefabInstancesAreIndependentAndKeepOverrides) {
  WriteAsset("prefabs/Thing.json", R"({"name":"Thing","components":[{"type":"Test.Recorder","label":"p"}],
      "children":[{"name":"Part","position":[0,1,0]}]})");
  // The scene entry places the prefab under a new name and position and gives its Recorder another
  // label.
  WriteAsset("scenes/D.json", R"({"objects":[{"prefab":"prefabs/Thing.json","name":"Placed","position":[5,0,0],
      "components":[{"type":"Test.Recorder","label":"over"}]}]})");
  SceneManager::SetBuildList({{"D", "scenes/D.json"}});
  SceneManager::LoadScene("D");
  rt().Frame(1.0f / 60);
  GameObject* placed = Runtime::Find("Placed");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetComponent<Recorder>()->label, "over");
  // Part keeps its local offset under the moved root: (5,0,0) plus (0,1,0) gives (5,1,0).
  EXPECT_EQ(placed->transform()->Find("Part")->position(), Vector3(5, 1, 0));
  GameObject* copy = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/Thing.json"), Vector3(0, 0, 9), Quaternion());
  ASSERT_NE(copy, nullptr);
  // The label is "p" again, so the override on the placed instance did not leak into the prefab.
  EXPECT_EQ(copy->GetComponent<Recorder>()->label, "p");
  EXPECT_EQ(copy->transform()->position(), Vector3(0, 0, 9));
  // Cloning a live object takes over its current label, unlike the instance made from the prefab,
  // and adds "(Clone)" to the name.
  GameObject* clone = Runtime::Instantiate(placed);
  EXPECT_EQ(clone->GetComponent<Recorder>()->label, "over");
  EXPECT_EQ(clone->name(), "Placed(Clone)");
}

TEST_F(LifecycleTest, KeptObjectsSurviveALoad) {
  GameObject* keep = GameObject::Create("Keeper");
  keep->AddComponent<Recorder>()->label = "k";
  Runtime::DontDestroyOnLoad(keep);
  SceneManager::LoadScene("A");
  rt().Frame(1.0f / 60);
  // Compares pointers, so the same object must have survived and not a copy with the same name.
  EXPECT_EQ(Runtime::Find("Keeper"), keep);
  EXPECT_EQ(IndexOf("k.OnDestroy"), -1);
}

}  // namespace
