#pragma once
// One animated object's state machine over a shared controller: parameter
// values, the current (and during a cross-fade the next) state of every layer,
// clip events, and the blended pose.
//
// Update(dt), in this order, per layer:
//  1. The current state (and the next, while cross-fading) advances by dt x speed;
//     the events their clips pass fire through the callback, each once per pass
//     (a looping clip fires them again on every loop).
//  2. A cross-fade under way runs on; when its duration is over the next state
//     becomes the current one. No transition starts in that update.
//  3. Otherwise transitions are checked, those from Any state first, then the
//     current state's, in authored order; the first whose conditions hold (and
//     whose exit time has been reached) starts, and consumes the triggers it
//     tested. At most one transition starts per update; none starts while
//     another is under way.
//  4. The pose is sampled: later layers override the channels their clips drive.
//
// At rest (see AtRestNow) an Update only moves the play heads, by the same sums
// as above; a new parameter value, Play, CrossFade or SetRest ends the rest.
//
// Exit time: a transition with an exit time waits until the source state's
// normalised time reaches it; below 1 on a looping state, that point recurs every
// loop (and the rest of each loop after it qualifies). Normalised time counts
// loops: 2.25 is a quarter into the third pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace Engine {

struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds one pass takes at the state's speed
  float speed = 1.0f;
  bool loop = false;
  // Short name ("Idle") or full path ("Base Layer.Idle").
  bool IsName(std::string_view name) const {
    int h = AnimatorStringToHash(name);
    return h == shortNameHash || h == fullPathHash;
  }
};

class AnimatorRuntime {
 public:
  using EventCallback = std::function<void(const AnimationEvent&)>;

  static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

  // States name their clips; clips missing from the library are logged once and
  // play as an empty one-second clip.
  AnimatorRuntime(std::shared_ptr<const AnimatorController> controller, const AnimationClipLibrary& clips);

  const AnimatorController& Controller() const { return *controller_; }

  // Parameters. Unknown names or a kind that does not match are logged once per
  // name and ignored, like any bad content.
  // Writing the value a parameter already holds wakes nothing (see Update).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetInteger(std::string_view name, int v);
  void SetFloat(std::string_view name, float v);
  void SetBool(std::string_view name, bool v);
  void SetTrigger(int id);
  void ResetTrigger(int id);
  void SetInteger(int id, int v);
  void SetFloat(int id, float v);
  void SetBool(int id, bool v);
  int GetInteger(std::string_view name) const { return GetInteger(Named(name)); }
  float GetFloat(std::string_view name) const { return GetFloat(Named(name)); }
  bool GetBool(std::string_view name) const { return GetBool(Named(name)); }
  int GetInteger(int id) const;
  float GetFloat(int id) const;
  bool GetBool(int id) const;  // also reads whether a trigger is set
  bool HasParameter(int id) const { return controller_->FindParameter(id) >= 0; }

  void Update(float dt) {
    if (resting_) AdvanceResting(dt);
    else UpdateMachine(dt);
  }

  int LayerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view name) const { return controller_->FindLayer(name); }
  // The source state while cross-fading; the destination once it is over.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The destination of the cross-fade under way (zeros when none).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Jumps to a state at once (a cross-fade under way is dropped).
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
  // Cross-fades to a state over `seconds`, as a transition would.
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = 0);

  // Called for every event the clips pass, during Update. The callback may set
  // parameters; when it changes the state (Play, CrossFade) the rest of that
  // layer's events for this update are dropped.
  void SetEventCallback(EventCallback callback) { onEvent_ = std::move(callback); }

  // Rest values for channels the clips do not drive (usually the model's own
  // local transforms, read once when it is bound).
  void SetRest(std::string_view path, Vector3 position, Vector3 euler, Vector3 scale);
  // The result of the last Update; laid out once, from every clip of the controller.
  const AnimationPose& GetPose() const { return pose_; }
  // Changes whenever an Update may have changed the pose: a binding whose
  // transforms took this version's values needs not write them again.
  uint32_t PoseVersion() const { return poseVersion_; }
  // Whether the last Update left the machine at rest: until a parameter takes a
  // new value or Play, CrossFade or SetRest is called, Updates only move the
  // play heads and the pose stays as it is.
  bool AtRestNow() const { return resting_; }

 private:
  struct StateRuntime {
    AnimationClipPtr clip;
    std::vector<int> binding;
    mutable std::vector<int> segments;  // curve segment hints, one per curve
    float clipLength = 1.0f;
    bool loop = false;
  };
  struct Playback {
    int state = -1;
    double time = 0.0;  // clip seconds since the state started (unbounded)
    bool fresh = true;  // events at time 0 are still due
  };
  struct LayerRuntime {
    std::vector<StateRuntime> states;
    Playback current, next;
    bool inTransition = false;
    float transitionElapsed = 0.0f, transitionDuration = 0.0f;
    uint32_t serial = 0;      // bumped on every state change, to stop stale event loops
    AnimationPose a, b, out;  // scratch poses, same layout as the final one
    // What `out` was last sampled from: a layer resting in a state without a clip,
    // or holding the end of a clip that does not loop, samples the same again.
    int sampledState = -2;
    uint32_t sampledSerial = 0;
    bool sampledHeld = false;
    // The last look at the transitions found no conditions holding, at this state
    // serial and parameter version.
    bool blocked = false;
    uint32_t blockedSerial = 0;
    uint32_t blockedParams = 0;
    float restSpeed = 0.0f;  // the current state's speed, while at rest
    // `out` is not kept up to date while the only layer samples into the pose.
    bool sampledIntoPose = false;
  };
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };

  int Named(std::string_view name) const;  // its hash, warning once if unknown
  // Index of the parameter of that kind, or -1 after a warning (once per name).
  int IndexOf(int id, AnimatorParameterType type) const;
  int IndexOf(std::string_view name, AnimatorParameterType type) const;
  int CheckedIndex(int id, AnimatorParameterType type, const std::string_view* name) const;
  void Store(int index, float f, int i, bool b, AnimatorParameterType type);
  void WarnOnce(int id, std::string_view what) const;
  float NormalizedTime(const LayerRuntime& l, const Playback& p) const;
  void Advance(int layerIndex, Playback& p, float dt);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const LayerRuntime& l, const AnimatorTransition& t, double prevTime) const;
  void EvaluateTransitions(int layerIndex, double prevTime);
  void StartTransition(LayerRuntime& l, int to, float duration);
  // fromRest: reset `into` first (else it must hold this playback's last sample).
  void SamplePlayback(const LayerRuntime& l, const Playback& p, AnimationPose& into, bool fromRest = true) const;
  void SampleLayer(LayerRuntime& l);
  void MarkSampled(LayerRuntime& l);  // what `out` now holds, for LayerUnchanged
  // Whether sampling l now would give what its `out` already holds.
  bool LayerUnchanged(const LayerRuntime& l) const;
  bool HeldPose(const LayerRuntime& l) const;
  bool AtRest();
  void UpdateMachine(float dt);
  // At rest only the clocks move (state info reports them), as Advance moves them.
  void AdvanceResting(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    if (layers_.size() == 1) layers_[0].current.time += static_cast<double>(dt) * layers_[0].restSpeed;
    else AdvanceRestingLayers(dt);  // seldom: out of line
  }
  void AdvanceRestingLayers(float dt);
  AnimatorStateInfo Info(const LayerRuntime& l, int layerIndex, const Playback& p) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<LayerRuntime> layers_;
  std::vector<ParamValue> values_;
  uint32_t paramsVersion_ = 0;  // bumped by every parameter write that changes a value
  bool resting_ = false;        // see AtRest
  uint32_t poseVersion_ = 1;
  AnimationPose pose_;
  EventCallback onEvent_;
  mutable std::vector<int> warned_;
};

}  // namespace Engine
