#pragma once
// A transform animation: curves on (child path, property, axis), a length, a loop
// flag and events at clip times. Rotation curves are Euler angles in degrees,
// turned into a rotation (Z, then X, then Y, as Math.h) after sampling.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationPose.h"

namespace Engine {

enum class CurveProperty { LocalPosition, LocalRotation, LocalScale };

struct CurveBinding {
  std::string path;
  CurveProperty property = CurveProperty::LocalPosition;
  int axis = 0;  // 0 x, 1 y, 2 z
  AnimationCurve curve;
};

// Calls a named method on the animated object; the argument is optional.
struct AnimationEvent {
  enum class Arg { None, Int, Float, String };
  float time = 0.0f;
  std::string functionName;
  Arg arg = Arg::None;
  int intParameter = 0;
  float floatParameter = 0.0f;
  std::string stringParameter;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop) : name_(std::move(name)), length_(length), loop_(loop) {}

  const std::string& Name() const { return name_; }
  float Length() const { return length_; }
  bool IsLooping() const { return loop_; }
  void SetLength(float length) { length_ = length; }
  void SetLooping(bool loop) { loop_ = loop; }

  void AddCurve(std::string path, CurveProperty property, int axis, AnimationCurve curve);
  // Events stay sorted by time (stable for equal times).
  void AddEvent(AnimationEvent event);
  const std::vector<CurveBinding>& Curves() const { return curves_; }
  const std::vector<AnimationEvent>& Events() const { return events_; }

  // Which pose entry each curve writes; build once per (clip, pose layout).
  std::vector<int> BindTo(const AnimationPose& pose) const;
  // Hot path: writes the clip at `time` (clamped to [0, length]) into the bound
  // entries and refreshes their rotations. Channels it has no curve for keep what
  // the pose held. Allocates nothing.
  void Sample(float time, AnimationPose& pose, const std::vector<int>& binding) const;
  // The same, with one curve segment hint per curve (see AnimationCurve::Evaluate).
  void Sample(float time, AnimationPose& pose, const std::vector<int>& binding, std::vector<int>& segments) const;
  void Sample(float time, AnimationPose& pose) const;  // looks paths up by name

 private:
  template <class Evaluate>
  void SampleBound(float time, AnimationPose& pose, const std::vector<int>& binding, Evaluate&& evaluate) const;
  std::string name_;
  float length_ = 1.0f;
  bool loop_ = false;
  std::vector<CurveBinding> curves_;
  std::vector<AnimationEvent> events_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Clips by name, as a controller's states refer to them.
class AnimationClipLibrary {
 public:
  void Add(AnimationClipPtr clip);  // replaces a clip of the same name
  AnimationClipPtr Find(std::string_view name) const;
  size_t Size() const { return clips_.size(); }

 private:
  std::unordered_map<std::string, AnimationClipPtr> clips_;
};

}  // namespace Engine
