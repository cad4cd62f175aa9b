#pragma once
// Animator state machine data: parameters with defaults, and layers of states
// (each playing a clip by name at a speed) joined by transitions with conditions.
// Shared, read-only, by every runtime made from it. Loaded from JSON:
//
// {"parameters": [{"name": "Speed", "type": "Float", "default": 0},
//                 {"name": "GetHit", "type": "Trigger"}, ...],        // Float Int Bool Trigger
//  "layers": [{"name": "Base Layer", "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "idle", "speed": 1}, ...],
//    "transitions": [{"from": "Any", "to": "GetHit",                    // "Any": from every state
//                     "conditions": [{"parameter": "GetHit"}],          // trigger / bool true
//                     "hasExitTime": false, "exitTime": 0.9,            // normalised
//                     "duration": 0.1, "canTransitionToSelf": false}]}]} // cross-fade seconds
//
// Condition modes: triggers need none; bools take "value": true/false (or mode
// "If"/"IfNot"); ints "Equals" "NotEqual" "Greater" "Less"; floats "Greater"
// "Less"; "value" is the threshold. Bad content is logged and skipped piece by
// piece: a transition naming an unknown parameter or state is dropped whole (a
// transition missing one of its conditions would fire when it must not).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int nameHash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;      // of "Idle"
  int fullPathHash = 0;  // of "Base Layer.Idle"
  std::string clip;
  float speed = 1.0f;
};

struct AnimatorTransition {
  static constexpr int AnyState = -1;
  int from = AnyState;  // state index in the layer
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float duration = 0.0f;  // cross-fade, seconds
  bool canTransitionToSelf = false;
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // in authored order, Any-state ones included
  int defaultState = 0;
};

class AnimatorController {
 public:
  // False (with an error logged) when the text is not JSON or no usable layer is
  // left; smaller faults are logged as warnings and skipped. `source` names the
  // file in messages.
  static bool LoadJson(std::string_view text, AnimatorController& out, std::string_view source = "controller");
  static bool LoadFile(const std::string& path, AnimatorController& out);

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  int FindParameter(int nameHash) const;
  int FindLayer(std::string_view layerName) const;
  int FindState(int layer, int nameHash) const;  // short or full path hash
};

// Name hash for parameters and states: CRC-32 of the UTF-8 bytes, as a signed int.
int AnimatorStringToHash(std::string_view name);

}  // namespace Engine
