/*
 * Checks when registered reset callbacks run and which state they clear. The callbacks and the
 * Witness component write to one event list, so its order shows that the scene reset comes before
 * Awake. Activating a scene runs the scene reset alone, while a runtime reset clears both kinds of
 * state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

std::vector<std::string> g_events;
int g_sceneState = 0;    // level-scoped: gone when a scene activates
int g_processState = 0;  // survives scene changes, gone on a fresh run

class Witness : public Behaviour {
 public:
  // Records the value at wake time; a 7 here would mean the object woke before the reset.
  void Awake() override { g_events.push_back("awake saw " + std::to_string(g_sceneState)); }
};

class ResetRegistryTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Registry::Register<Witness>("Test.Witness");
    ResetRegistry::Add("test.scene", ResetScope::Scene, [] {
      g_sceneState = 0;
      g_events.push_back("scene reset");
    });
    ResetRegistry::Add("test.process", ResetScope::Process, [] { g_processState = 0; });
    // Emptied after the set-up steps, because the test compares the whole list and not just part
    // of it.
    g_events.clear();
    WriteAsset("scenes/A.json", R"({"name":"A","objects":[{"name":"W","components":[{"type":"Test.Witness"}]}]})");
    SceneManager::SetBuildList({{"A", "scenes/A.json"}});
  }
};

TEST_F(ResetRegistryTest, SceneStateIsClearedWhenASceneActivatesBeforeItsObjectsWake) {
  g_sceneState = 7;
  g_processState = 3;
  SceneManager::LoadScene("A");
  rt().Frame(1.0f / 60);
  ASSERT_EQ(SceneManager::GetActiveScene()->name(), "A");
  EXPECT_EQ(g_events, (std::vector<std::string>{"scene reset", "awake saw 0"}));
  EXPECT_EQ(g_processState, 3);  // a scene change keeps process state
}

TEST_F(ResetRegistryTest, ARuntimeResetClearsProcessAndSceneState) {
  g_sceneState = 7;
  g_processState = 3;
  // Takes effect within the call, with no frame needed.
  Runtime::Reset();
  EXPECT_EQ(g_sceneState, 0);
  EXPECT_EQ(g_processState, 0);
}

}  // namespace
