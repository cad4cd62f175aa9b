/*
 * Builds a ready-to-run character animator for tests and moves it through time. The JSON text is
 * parsed into a controller, which is joined with the procedural clip library and the rig's rest
 * values to make a runtime, and that runtime is then stepped in fixed pieces. Each call for a
 * character makes its own controller and library, so tests share no state.
 */
#pragma once
// Controllers and clips shared by the animation tests.
#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/ProceduralClips.h"

namespace AnimFixtures {

// The character state machine as the game authors it, over the procedural clips.
inline const char* CharacterControllerJson() {
  // Dance starts at -1 so that its Equals 2 condition stays false until the parameter is set. A
  // Speed of exactly 0.1 meets neither Greater nor Less, so Idle and Run both stay put there. Fall
  // and Dance2 have no exit of their own: only an Any transition leaves them.
  return R"({
  "name": "Character",
  "parameters": [
    {"name": "Speed", "type": "Float", "default": 0},
    {"name": "GetHit", "type": "Trigger"},
    {"name": "Climb", "type": "Bool"}, {"name": "ClimbEdge", "type": "Bool"},
    {"name": "Slide", "type": "Bool"}, {"name": "Fall", "type": "Bool"},
    {"name": "Dance", "type": "Int", "default": -1}
  ],
  "layers": [{
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"},
      {"name": "GetHit", "clip": "get_hit"}, {"name": "Climb", "clip": "climb"},
      {"name": "ClimbEdge", "clip": "climb_edge"}, {"name": "Slide", "clip": "slide"},
      {"name": "Fall", "clip": "fall"}, {"name": "Dance2", "clip": "dance2", "speed": 2}
    ],
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "value": 0.1}], "duration": 0.1},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "value": 0.1}], "duration": 0.1},
      {"from": "Any", "to": "GetHit", "conditions": [{"parameter": "GetHit"}], "duration": 0.05},
      {"from": "GetHit", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1},
      {"from": "Any", "to": "Climb", "conditions": [{"parameter": "Climb", "value": true}], "duration": 0.1},
      {"from": "Climb", "to": "ClimbEdge", "conditions": [{"parameter": "ClimbEdge", "value": true}]},
      {"from": "ClimbEdge", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1},
      {"from": "Any", "to": "Slide", "conditions": [{"parameter": "Slide", "value": true}], "duration": 0.1},
      {"from": "Slide", "to": "Idle", "conditions": [{"parameter": "Slide", "value": false}], "duration": 0.1},
      {"from": "Any", "to": "Fall", "conditions": [{"parameter": "Fall", "mode": "If"}], "duration": 0.1},
      {"from": "Any", "to": "Dance2", "conditions": [{"parameter": "Dance", "mode": "Equals", "value": 2}], "duration": 0.2}
    ]
  }]
})";
}

// The controller is filled in place and only then handed out as const, so its users can share it
// but not alter it.
inline std::shared_ptr<const Engine::AnimatorController> Load(const std::string& json) {
  auto controller = std::make_shared<Engine::AnimatorController>();
  Engine::AnimatorController::LoadJson(json, *controller, "test");
  return controller;
}

inline Engine::AnimatorRuntime Character() {
  Engine::AnimatorRuntime runtime(Load(CharacterControllerJson()), Engine::ProceduralClips::BuildLibrary());
  for (const auto& r : Engine::ProceduralClips::CharacterRest()) runtime.SetRest(r.path, r.position, r.euler, r.scale);
  return runtime;
}

// Steps in frame-sized pieces, as the engine does.
inline void Advance(Engine::AnimatorRuntime& runtime, float seconds, float step = 1.0f / 60.0f) {
  // Rounding keeps a quotient such as 5.9999 from losing a frame. Uneven times round as well: 0.11
  // s at the default step is 6.6 steps, so 7 run.
  long frames = std::lround(seconds / step);
  for (long i = 0; i < frames; ++i) runtime.Update(step);
}

}  // namespace AnimFixtures
