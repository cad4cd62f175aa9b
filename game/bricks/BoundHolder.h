#pragma once
// The ground piece whose box limits the spot generators of a spawn area.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Zelvan::Entity::Environment {

class IBoundHolder {
 public:
  virtual ~IBoundHolder() = default;
  virtual Engine::Bounds GetBounds() const = 0;
  virtual Engine::Bounds GenerateBounds() = 0;
};

// Reads the world bounds of the renderer on its object once when created. An object
// without a drawable renderer (an invisible bounds box) uses its BoxCollider's
// world box instead.
class BoundHolder : public Engine::Behaviour, public IBoundHolder {
 public:
  Engine::Bounds GetBounds() const override { return bounds_; }
  Engine::Bounds GenerateBounds() override;
  void Awake() override { GenerateBounds(); }

 private:
  Engine::Bounds bounds_;
};

}  // namespace Zelvan::Entity::Environment
