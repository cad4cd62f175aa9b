/*
 * Feeds JSON documents to LoadJson and LoadFile and checks both the controller that comes out and
 * what is logged on the way. A flaw in one piece costs a warning and that piece, while the load
 * still succeeds; a document that leaves no usable layer fails with one error. A LogCapture has to
 * be declared before the load it watches, or the messages are gone by the time they are counted.
 * One test goes on to run its controller in an AnimatorRuntime, to show that a dropped transition
 * has no effect later.
 */
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixtures.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

TEST(AnimatorController, HashesAreCrc32) {
  EXPECT_EQ(AnimatorStringToHash(""), 0);
  // The standard check value of CRC-32 for these nine digits. Its top bit is set, so as a 32-bit
  // int it would be negative; the cast compares the bits as unsigned.
  EXPECT_EQ(static_cast<uint32_t>(AnimatorStringToHash("123456789")), 0xCBF43926u);
  EXPECT_NE(AnimatorStringToHash("Speed"), AnimatorStringToHash("speed"));
}

TEST(AnimatorController, LoadsTheCharacterMachine) {
  LogCapture log;
  AnimatorController c;
  ASSERT_TRUE(AnimatorController::LoadJson(AnimFixtures::CharacterControllerJson(), c));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(c.name, "Character");
  ASSERT_EQ(c.layers.size(), 1u);
  const AnimatorLayer& base = c.layers[0];
  EXPECT_EQ(c.FindLayer("Base Layer"), 0);
  EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
  EXPECT_EQ(base.transitions.size(), 11u);
  int dance = c.FindParameter(AnimatorStringToHash("Dance"));
  // FindParameter gives an index, and a negative one cast to size_t below would read far outside
  // the vector, so the test has to stop here.
  ASSERT_GE(dance, 0);
  EXPECT_EQ(c.parameters[static_cast<size_t>(dance)].type, AnimatorParameterType::Int);
  EXPECT_EQ(c.parameters[static_cast<size_t>(dance)].defaultInt, -1);
  // The positions 3 and 2 are fixed here, so a change to the fixture that shifts its transitions
  // breaks these checks.
  const AnimatorTransition& getUp = base.transitions[3];
  EXPECT_TRUE(getUp.hasExitTime);
  EXPECT_FLOAT_EQ(getUp.exitTime, 1.0f);
  EXPECT_FLOAT_EQ(getUp.duration, 0.1f);
  EXPECT_EQ(base.transitions[2].from, AnimatorTransition::AnyState);
  // The hash is taken over the full path, layer name, dot, state name; 1 is the index of the state
  // in its layer.
  EXPECT_EQ(c.FindState(0, AnimatorStringToHash("Base Layer.Run")), 1);
}

TEST(AnimatorController, AnUnknownParameterNameDropsItsTransitionOnly) {
  LogCapture log;
  AnimatorController c;
  ASSERT_TRUE(AnimatorController::LoadJson(R"({"parameters": [{"name": "Speed", "type": "Float"}],
    "layers": [{"name": "Base Layer", "states": [{"name": "Idle"}, {"name": "Run"}],
      "transitions": [
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "value": 0.1},
                                                    {"parameter": "Sped", "mode": "Greater", "value": 0.1}]},
        {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "value": 0.1}]}]}]})",
                                           c));
  EXPECT_EQ(log.Count(LogLevel::Warning, "unknown parameter 'Sped'"), 1);
  ASSERT_EQ(c.layers[0].transitions.size(), 1u);
  // State 1 is Run, so the survivor is Run to Idle and the one with the misspelt name is gone.
  EXPECT_EQ(c.layers[0].transitions[0].from, 1);

  // And at run time the dropped transition never fires.
  AnimatorRuntime r(std::make_shared<AnimatorController>(c), AnimationClipLibrary{});
  // 5 satisfies the good condition, Speed > 0.1. Had only the bad condition been dropped, the
  // transition would now fire.
  r.SetFloat("Speed", 5.0f);
  r.Update(0.1f);
  EXPECT_TRUE(r.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorController, BadPiecesAreLoggedAndSkipped) {
  struct Case {
    const char* json;
    const char* warning;
  };
  // Each document has one flaw and still leaves a layer with a state in it, so the load must
  // succeed with one matching warning. The "every frame" case, for example, is a transition with
  // neither a condition nor an exit time.
  for (
      Case k : {
          Case{R"({"parameters": [{"name": "X", "type": "Vector"}], "layers": [{"states": [{"name": "A"}]}]})",
               "unknown type 'Vector'"},
          Case{R"({"parameters": [{"name": "X", "type": "Int"}, {"name": "X", "type": "Bool"}],
                  "layers": [{"states": [{"name": "A"}]}]})",
               "declared twice"},
          Case{R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})", "unknown default state 'Z'"},
          Case{
              R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Q", "hasExitTime": true}]}]})",
              "unknown state"},
          Case{R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "taken one"},
          Case{R"({"layers": [{"states": [{"name": "A", "speed": -1}]}]})", "negative speed"},
          Case{R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
               "every frame"},
          Case{R"({"parameters": [{"name": "F", "type": "Float"}], "layers": [{"states": [{"name": "A"}, {"name": "B"}],
                  "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "F", "mode": "Equals"}]}]}]})",
               "does not apply"},
          Case{R"({"layers": [{"name": "Empty", "states": []}, {"name": "L", "states": [{"name": "A"}]}]})",
               "has no states"},
      }) {
    SCOPED_TRACE(k.json);
    LogCapture log;
    AnimatorController c;
    EXPECT_TRUE(AnimatorController::LoadJson(k.json, c));
    EXPECT_EQ(log.Count(LogLevel::Warning, k.warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

TEST(AnimatorController, UnusableDocumentsFailWithAnError) {
  // Text that does not parse, a root that is an array, an empty layer list, and a list whose only
  // layer has no states. The last differs from the "has no states" case above, where a second
  // layer was left to use.
  for (const char* json : {"not json", "[1, 2]", R"({"layers": []})", R"({"layers": [{"states": []}]})"}) {
    SCOPED_TRACE(json);
    LogCapture log;
    AnimatorController c;
    EXPECT_FALSE(AnimatorController::LoadJson(json, c));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
}

TEST(AnimatorController, LoadsFromAFile) {
  TestSupport::TempDir dir;
  TestSupport::WriteFile(dir / "character.json", AnimFixtures::CharacterControllerJson());
  AnimatorController c;
  EXPECT_TRUE(AnimatorController::LoadFile((dir / "character.json").string(), c));
  EXPECT_EQ(c.layers.size(), 1u);
  // Starts after the good load, so the one error counted belongs to the missing file.
  LogCapture log;
  EXPECT_FALSE(AnimatorController::LoadFile((dir / "missing.json").string(), c));
  EXPECT_EQ(log.Count(LogLevel::Error, "missing.json"), 1);
}

}  // namespace
