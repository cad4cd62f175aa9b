#pragma once
// Clips made in code for our primitive-built characters and bricks.
//
// Character rig (child paths of the animated model, rest local transforms below):
// "Body" pivots at the hips, "Body/Head" on top, arms at the shoulders and legs
// at the hips, both hanging along -Y. A limb swings forwards with a negative X
// angle; a left arm opens outwards with a negative Z angle, a right arm with a
// positive one. Body height is in metres from the model's origin on the ground.
// Bricks animate the root ("") scale only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

namespace Engine {

struct RigRestTransform {
  const char* path;
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

class ProceduralClips {
 public:
  static constexpr const char* Body = "Body";
  static constexpr const char* Head = "Body/Head";
  static constexpr const char* ArmL = "Body/ArmL";
  static constexpr const char* ArmR = "Body/ArmR";
  static constexpr const char* LegL = "Body/LegL";
  static constexpr const char* LegR = "Body/LegR";
  static constexpr const char* BrickRoot = "";

  static constexpr Vector3 BodyRest{0.0f, 0.9f, 0.0f};
  static constexpr Vector3 HeadRest{0.0f, 0.75f, 0.0f};
  static constexpr Vector3 ArmLRest{-0.3f, 0.6f, 0.0f};
  static constexpr Vector3 ArmRRest{0.3f, 0.6f, 0.0f};
  static constexpr Vector3 LegLRest{-0.12f, 0.0f, 0.0f};
  static constexpr Vector3 LegRRest{0.12f, 0.0f, 0.0f};

  // Characters: "idle", "run", "carry", "climb", "climb_edge", "slide", "fall",
  // "get_hit", "dance0" .. "dance4". Bricks: "brick_spawn", "brick_collect",
  // "brick_color_change". Events the clips carry:
  //   get_hit: CancelAllActions at 0, StartToRun when it starts getting up;
  //   climb_edge: AnimationEnd("ClimbEdge") at its end.
  static const std::vector<std::string>& Names();
  // Null (with a warning) for a name not in the list.
  static AnimationClipPtr Build(std::string_view name);
  static AnimationClipLibrary BuildLibrary();
  // Where each rig part sits when no clip moves it.
  static const std::vector<RigRestTransform>& CharacterRest();
};

}  // namespace Engine
