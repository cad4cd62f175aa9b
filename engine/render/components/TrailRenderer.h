#pragma once
// A ribbon behind its object. The trail exists while the component is enabled and
// its object active; disabling drops it (re-enabling starts a fresh one). While not
// `emitting` it lays no new points and the old ones fade out.
//
// Scene file fields: time, startWidth, endWidth, startColor, endColor,
// minVertexDistance, maxPoints, emitting, material (asset path or inline).
#include "engine/core/Component.h"
#include "engine/render/RenderHandles.h"
#include "engine/render/Trail.h"

namespace Engine {

class TrailRenderer : public Behaviour {
 public:
  TrailSettings settings;  // read when the trail is made; ApplySettings to change a live one

  bool emitting() const { return emitting_; }
  void SetEmitting(bool on);
  // Drops every point.
  void Clear();
  int positionCount() const;
  // Rebuilds the live trail from `settings` (its points are dropped).
  void ApplySettings();

  void OnEnable() override;
  void OnDisable() override;
  ~TrailRenderer() override;

  // ---- RenderSystem side: lays a point at the object's position.
  void Follow();

 private:
  TrailId id_;
  bool emitting_ = true;
  bool registered_ = false;
};

}  // namespace Engine
