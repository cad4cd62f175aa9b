#pragma once
// The point on a character's back where its bricks stack. Each new brick goes one
// brick height above the last reserved place; a removal lowers the next place by
// one height without moving the bricks already there.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Zelvan::Entity::Collectibles {

class ICollectibleHolder {
 public:
  virtual ~ICollectibleHolder() = default;
  virtual Engine::Transform* holderTransform() = 0;
  // Reserves the next place (local to the holder).
  virtual Engine::Vector3 NextPosition() = 0;
  virtual void OnRemoveCollectible() = 0;
};

class CollectibleHolder : public Engine::Behaviour, public ICollectibleHolder {
 public:
  // Room made up front for a tall stack, which then grows without the heap.
  static constexpr size_t kReservedBricks = 128;
  Engine::Transform* holderTransform() override { return transform(); }
  Engine::Vector3 NextPosition() override;
  void OnRemoveCollectible() override;
  void Awake() override;
  float nextTargetY() const { return _nextTargetYPositionForCollectible; }

 private:
  float Step() const;
  float _nextTargetYPositionForCollectible = 0.0f;
};

}  // namespace Zelvan::Entity::Collectibles
