/*
 * Keeps trail points in a fixed ring, where start_ is the oldest and count_ the number held.
 * Points are laid in time order, so Update expires them from the oldest and stops at the first
 * young enough.
 */
#include "engine/render/Trail.h"

namespace Engine {

Trail::Trail(TrailSettings settings) : settings_(std::move(settings)) {
  settings_.maxPoints = std::max(2, settings_.maxPoints);
  points_.resize(settings_.maxPoints);
}

void Trail::SetPosition(Vector3 position, float now) {
  head_ = position;
  hasHead_ = true;
  if (!emitting) return;
  if (count_ > 0) {
    const TrailPoint& last = Point(count_ - 1);
    float d = settings_.minVertexDistance;
    if ((position - last.position).sqrMagnitude() < d * d) return;
  }
  // When full, the oldest slot is freed and reused: with 4 slots and start_ 3, start_ becomes 0
  // and the new point lands in (0 + 3) % 4 = 3.
  if (count_ == static_cast<int>(points_.size())) {
    start_ = (start_ + 1) % points_.size();
    --count_;
  }
  points_[(start_ + count_) % points_.size()] = {position, now};
  ++count_;
}

void Trail::Update(float now) {
  while (count_ > 0 && now - Point(0).time > settings_.time) {
    start_ = (start_ + 1) % points_.size();
    --count_;
  }
}

void Trail::Clear() {
  count_ = 0;
  start_ = 0;
  hasHead_ = false;
}

}  // namespace Engine
