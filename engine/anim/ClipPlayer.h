#pragma once
// Plays one clip at a time by name, without a state machine: camera moves, UI
// pops, one-off effects. Play always starts the clip from its beginning.
//
// Wrap modes: Once stops at the end and holds the last frame (IsPlaying turns
// false); ClampForever holds the last frame and keeps playing; Loop repeats;
// PingPong runs forwards then backwards. Default takes each clip's loop flag.
// Events fire once per pass, in the direction of travel.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace Engine {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

class ClipPlayer {
 public:
  using EventCallback = std::function<void(const AnimationEvent&)>;

  // `name` defaults to the clip's own; a second clip of the same name replaces it.
  void AddClip(AnimationClipPtr clip, std::string name = {});
  bool HasClip(std::string_view name) const { return Find(name) >= 0; }

  // Empty name: the first clip added. False (and a warning) when there is none.
  bool Play(std::string_view name = {});
  void Stop();
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const;
  const std::string& CurrentClip() const;

  void SetWrapMode(WrapMode mode) { wrap_ = mode; }
  WrapMode GetWrapMode() const { return wrap_; }
  void SetSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
  // Seconds into the clip where the play head is (inside [0, length]).
  float ClipTime() const;

  void Update(float dt);
  void SetEventCallback(EventCallback callback) { onEvent_ = std::move(callback); }

  void SetRest(std::string_view path, Vector3 position, Vector3 euler, Vector3 scale) {
    pose_.SetRest(path, position, euler, scale);
  }
  // The play head's pose (rest values where the clip has no curve).
  const AnimationPose& GetPose() const { return pose_; }

 private:
  struct Entry {
    std::string name;
    AnimationClipPtr clip;
    std::vector<int> binding;
  };
  int Find(std::string_view name) const;
  WrapMode ModeOf(const Entry& e) const;
  float ClipTimeAt(const Entry& e, double playTime) const;
  void FireEvents(const Entry& e, double from, double to, bool includeFrom);
  void Sample();

  std::vector<Entry> clips_;
  AnimationPose pose_;
  int current_ = -1;
  bool playing_ = false;
  bool fresh_ = false;
  double time_ = 0.0;  // seconds since Play, unbounded
  float speed_ = 1.0f;
  WrapMode wrap_ = WrapMode::Default;
  uint32_t serial_ = 0;
  EventCallback onEvent_;
};

}  // namespace Engine
