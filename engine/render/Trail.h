#pragma once
// A ribbon through the recent positions of a moving thing. Points older than
// `time` seconds drop off the tail; width and colour blend from head to tail by
// age. Point storage is a ring sized once from maxPoints.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Engine {

struct TrailSettings {
  float time = 0.5f;  // seconds a point lives
  float startWidth = 0.5f;
  float endWidth = 0.0f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.1f;  // a new point only after moving this far
  int maxPoints = 128;             // the oldest point goes when full
  MaterialPtr material;            // optional texture and tint
};

struct TrailPoint {
  Vector3 position;
  float time = 0;  // world time when it was laid
};

class Trail {
 public:
  explicit Trail(TrailSettings settings);
  const TrailSettings& settings() const { return settings_; }

  // Moves the head; lays a point when it has moved far enough. `now` is world time.
  void SetPosition(Vector3 position, float now);
  // Drops points older than `time`.
  void Update(float now);
  // While not emitting the head stops laying points; the rest still fades.
  bool emitting = true;
  void Clear();

  int PointCount() const { return count_; }
  // i = 0 is the oldest.
  const TrailPoint& Point(int i) const { return points_[(start_ + i) % points_.size()]; }
  bool HasHead() const { return hasHead_ && emitting; }
  Vector3 Head() const { return head_; }

 private:
  TrailSettings settings_;
  std::vector<TrailPoint> points_;
  int start_ = 0, count_ = 0;
  Vector3 head_;
  bool hasHead_ = false;
};

}  // namespace Engine
