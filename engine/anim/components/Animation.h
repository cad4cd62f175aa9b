#pragma once
// The legacy clip player on an object: plays one authored transform clip at a time
// (camera moves, UI moves). Clip files (assets path) look like
//   { "name": "CameraEnd", "length": 1.5, "loop": false,
//     "curves": [ { "path": "", "property": "position" | "rotation" | "scale", "axis": 1,
//                   "smooth": true, "keys": [[0, 10], [1.5, 6]] } ],
//     "events": [ { "time": 1.5, "function": "OnEnd", "arg": "x" } ] }
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/components/PoseBinding.h"
#include "engine/core/Component.h"

namespace Engine {

class Animation : public Behaviour {
 public:
  std::vector<std::string> clips;  // clip files; the first is the default clip
  bool playAutomatically = false;

  bool Play(std::string_view name = {});
  void PlayDefault() { Play(); }  // for authored calls (events, buttons)
  void Stop() { player_.Stop(); }
  bool IsPlaying() const { return player_.IsPlaying(); }
  bool IsPlaying(std::string_view name) const { return player_.IsPlaying(name); }
  ClipPlayer& player() { return player_; }

  void Awake() override;
  void Start() override;
  void Update() override;

  // Reads a clip file; null (logged) when it is missing or malformed.
  static AnimationClipPtr LoadClip(const std::string& assetPath);

 private:
  ClipPlayer player_;
  PoseBinding binding_;
};

}  // namespace Engine
