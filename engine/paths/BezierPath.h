#pragma once
// A path of cubic Bezier segments in local space, with an arc-length table so that
// a distance along the path (in path units) maps to a point, a tangent and a
// rotation. Building allocates; every query afterwards allocates nothing.
//
// Authored form (the "path" object of a PathCreator in a scene or prefab file):
//
//   {"points": [[0,0,0], [0,2,1], [0,4,0]]}             anchors; handles made for them
//   {"anchors": [{"position": [0,0,0], "outHandle": [0,1,0]},
//                {"position": [0,4,0], "inHandle": [0,-1,0]}]}   explicit handles
//   optional: "closed": true (a last segment back to the first anchor),
//             "up": [0,1,0] (the up vector of rotations, local space; default +Y)
//
// Handles are offsets from their anchor, in local space. A missing handle is made:
// it points along the direction from the previous anchor to the next one (or to the
// single neighbour at an open end) and is a third of the neighbouring segment's
// chord long, so two anchors without handles give a straight, evenly paced line.
// "points" and "anchors" are the same list; use one of them.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

// What a distance beyond either end means.
enum class EndOfPathInstruction { Loop = 0, Reverse = 1, Stop = 2 };

struct BezierAnchor {
  Vector3 position;
  Vector3 inHandle, outHandle;         // offsets from position
  bool hasIn = false, hasOut = false;  // false: made automatically
};

struct BezierPathData {
  std::vector<BezierAnchor> anchors;
  bool closed = false;
  Vector3 up = Vector3::up();
};

// Empty when the data can make a path; otherwise why not, for the log.
std::string ValidatePath(const BezierPathData& data);

// Maps a distance to [0, length] under the rule. length must be above 0.
float ApplyEndInstruction(float distance, float length, EndOfPathInstruction rule);

class BezierPath {
 public:
  // Spacing of the arc-length table, path units: chords this short keep the
  // distance error well under a centimetre on any curve a crossing uses.
  static constexpr float kSampleSpacing = 0.02f;

  BezierPath() = default;
  // Builds the segments and the table; false (and an empty path) when ValidatePath
  // rejects the data, with the reason in error.
  bool Build(const BezierPathData& data, std::string* error = nullptr);
  bool valid() const { return !cumulative_.empty(); }

  float length() const { return length_; }
  int segmentCount() const { return static_cast<int>(controls_.size() / 4); }
  // The four control points of a segment (anchor, out handle, in handle, anchor).
  const Vector3* segment(int index) const { return &controls_[static_cast<size_t>(index) * 4]; }
  Vector3 up() const { return up_; }

  // Local-space queries; the distance goes through the end rule first.
  Vector3 PointAtDistance(float distance, EndOfPathInstruction rule = EndOfPathInstruction::Loop) const;
  // Unit tangent in the direction of growing distance.
  Vector3 DirectionAtDistance(float distance, EndOfPathInstruction rule = EndOfPathInstruction::Loop) const;
  // +Z along the tangent, +Y as close to the path's up vector as the tangent allows.
  Quaternion RotationAtDistance(float distance, EndOfPathInstruction rule = EndOfPathInstruction::Loop) const;

  // The curve at a segment parameter (segment + t, t in [0, 1]).
  Vector3 Evaluate(float u) const;
  Vector3 Derivative(float u) const;

 private:
  float ParamAtDistance(float distance) const;  // distance already in [0, length]

  std::vector<Vector3> controls_;  // 4 per segment
  std::vector<float> cumulative_;  // distance at each sample, ascending, [0] = 0
  std::vector<float> params_;      // segment parameter at each sample
  float length_ = 0.0f;
  Vector3 up_ = Vector3::up();
};

}  // namespace Engine
