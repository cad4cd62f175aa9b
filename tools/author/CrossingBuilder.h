#pragma once
// The crossings of an arena prefab, built from their descriptions with the
// components and fields of the crossing prefabs (assets/prefabs/crossings/): bridges
// of step slots ending in a gate, ladders with rungs, slides and trampolines along
// their curves, and the finish staircase of the final stage. The geometry is also
// what the content check measures against.
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/author/ArenaDescription.h"

namespace Author {

// Where a crossing stands, in the arena's space: its origin and its turn about y.
struct CrossingFrame {
  Vec3 origin;
  double yawDegrees = 0;
  // A point given relative to the crossing, in the arena's space.
  Vec3 ToArena(const Vec3& local) const;
};

CrossingFrame FrameOf(const ArenaDesc& a, size_t from, const Crossing& c);
// The control points of a path crossing, relative to its origin: authored, or made
// from the stages it joins.
std::vector<Vec3> ControlPoints(const ArenaDesc& a, size_t from, const Crossing& c);
// The curve the character follows, relative to the origin: a ladder's points joined
// straight, the Bezier curve of a slide's or a trampoline's control points sampled.
std::vector<Vec3> PathCurve(const ArenaDesc& a, size_t from, const Crossing& c);

// The AI's points of a crossing, relative to its origin: Point0 the entry, Point1
// the arrival on the stage reached, Point2 the approach in front of it (the AI
// walks Point2 then Point1).
struct AIPoints {
  Vec3 entry, arrival, approach;
};
AIPoints AITargetPoints(const ArenaDesc& a, size_t from, const Crossing& c);

// The far edge of a bridge's top step, relative to its origin.
Vec3 BridgeTop(const ArenaDesc& a, size_t from, const Crossing& c);

// The component types that let the AI find crossings: a target on every crossing,
// a holder listing them on every ground of the stage they leave.
inline constexpr const char* kCrossingTargetType = "Zelvan.Entity.AITargets.PassableAITarget";
inline constexpr const char* kGroundHolderType = "Zelvan.DataHolders.MultipleGroundPassableAITargetHolder";

// The tag of a bridge's trigger: characters on it neither hit nor are hit, and an AI
// that touches it is building.
inline constexpr const char* kBridgeTag = "Bridge";

// Object names within a stage's "Crossings" child.
std::string CrossingObjectName(const Crossing& c, int index);

nlohmann::json BuildCrossing(const ArenaDesc& a, size_t from, const Crossing& c, int index);
// The staircase object, in the final stage's space; the landing for the podium's
// stands on its top.
nlohmann::json BuildStaircase(const StageDesc& final, const Staircase& st);
// The staircase's first step, in the final stage's space.
Vec3 StaircaseStart(const StageDesc& final);

}  // namespace Author
