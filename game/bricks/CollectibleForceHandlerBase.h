#pragma once
// The physics companion of a brick. A lying or carried brick is a kinematic body
// seen only through its pick-up trigger; a knocked-off brick turns dynamic, gets a
// solid explosion collider and an explosion push, and lands when it rests on
// anything that is not a character.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Rigidbody.h"

namespace Zelvan::Entity::Collectibles {

class ICollectibleForceHandler {
 public:
  virtual ~ICollectibleForceHandler() = default;
  virtual Engine::Event<>& OnCollisionWithGround() = 0;
  virtual void Explode(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) = 0;
};

class CollectibleForceHandlerBase : public Engine::Behaviour, public ICollectibleForceHandler {
 public:
  // Below this angular speed (radians per second) a touching brick counts as resting.
  static constexpr float RestingAngularSpeed = 0.1f;
  // How far past its box a brick still counts as touching something.
  static constexpr float ContactSkin = 0.02f;

  Engine::Handle<Engine::Collider> explosioncollider;  // solid, used only while flying

  Engine::Event<>& OnCollisionWithGround() override { return onCollisionWithGround_; }
  void Explode(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) override;
  // Flips the kinematic flag; returns the new one.
  virtual bool ToggleExplotionCollider();

  void Awake() override;
  void OnEnable() override;
  Engine::Rigidbody* rigidbody() const { return _rigidbody.get(); }
  // Flying and touching a collider whose object is not on the "Player" layer.
  bool TouchesNonPlayer() const;

 protected:
  Engine::Handle<Engine::Rigidbody> _rigidbody;

 private:
  Engine::Routine WatchLanding();
  Engine::Event<> onCollisionWithGround_;
};

class MainCollectibleForceHandler : public CollectibleForceHandlerBase {
 public:
  Engine::Handle<Engine::Collider> triggerCollider;  // the pick-up volume

  bool ToggleExplotionCollider() override;
  // Switches the pick-up trigger off for one frame, so whatever already stands in
  // it is reported again.
  void RefreshTrigger();

 private:
  Engine::Routine RefreshTriggerRoutine();
};

class BonusCollectibleForceHandler : public CollectibleForceHandlerBase {};

}  // namespace Zelvan::Entity::Collectibles
