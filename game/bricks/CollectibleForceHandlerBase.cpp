#include "game/bricks/CollectibleForceHandlerBase.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/components/Physics.h"
#include "game/contracts/GameLayers.h"

namespace Zelvan::Entity::Collectibles {

namespace {
// A point on the unit sphere.
Engine::Vector3 OnUnitSphere() {
  for (int i = 0; i < 8; ++i) {
    Engine::Vector3 v = Engine::Random::insideUnitSphere();
    if (v.sqrMagnitude() > 1e-4f) return v.normalized();
  }
  return Engine::Vector3::up();
}
}  // namespace

void CollectibleForceHandlerBase::Awake() {
  _rigidbody = GetComponent<Engine::Rigidbody>();
  // Our bodies have no sleep threshold; the landing watch keeps a flying brick awake.
}

void CollectibleForceHandlerBase::OnEnable() {
  if (Engine::Rigidbody* rb = _rigidbody.get()) rb->SetKinematic(true);
}

void CollectibleForceHandlerBase::Explode(float explosionForce, Engine::Vector3 explosionPosition,
                                          float explosionRadius) {
  Engine::Rigidbody* rb = _rigidbody.get();
  if (!rb) return;
  explosionPosition += OnUnitSphere() * 0.2f;
  ToggleExplotionCollider();
  rb->AddExplosionForce(explosionForce, explosionPosition, explosionRadius);
  rb->AddTorque(OnUnitSphere() * explosionForce);
  if (!rb->isKinematic() && isActiveAndEnabled()) StartCoroutine(WatchLanding());
}

bool CollectibleForceHandlerBase::ToggleExplotionCollider() {
  Engine::Rigidbody* rb = _rigidbody.get();
  if (!rb) return true;
  bool wasKinematic = rb->isKinematic();
  rb->SetKinematic(!wasKinematic);
  if (wasKinematic)
    if (Engine::Collider* c = explosioncollider.get()) c->SetEnabled(true);
  return rb->isKinematic();
}

bool CollectibleForceHandlerBase::TouchesNonPlayer() const {
  auto* box = dynamic_cast<Engine::BoxCollider*>(explosioncollider.get());
  if (!box) return false;
  const Engine::Transform* t = box->transform();
  Engine::Vector3 half = Engine::Vector3::Scale(box->size, t->lossyScale()) * 0.5f;
  half += Engine::Vector3::one() * ContactSkin;
  std::array<Engine::Collider*, 8> hits{};
  uint32_t mask = ~(1u << GameLayers::Player);
  int n = Engine::Physics::OverlapBoxNonAlloc(t->TransformPoint(box->center), half, hits, t->rotation(), mask,
                                              Engine::QueryTriggerInteraction::Ignore);
  const Engine::Rigidbody* own = _rigidbody.get();
  for (int i = 0; i < n; ++i)
    if (hits[static_cast<size_t>(i)] && hits[static_cast<size_t>(i)]->attachedRigidbody() != own) return true;
  return false;
}

// Checked after every physics step, as a contact report would be: a brick rests
// once it touches something that is not a character and has nearly stopped turning.
Engine::Routine CollectibleForceHandlerBase::WatchLanding() {
  for (;;) {
    co_await Engine::WaitForFixedUpdate();
    Engine::Rigidbody* rb = _rigidbody.get();
    if (!rb || rb->isKinematic()) co_return;
    bool sleeping = rb->IsSleeping();
    bool resting = sleeping || rb->angularVelocity().magnitude() < RestingAngularSpeed;
    if (resting && TouchesNonPlayer()) {
      ToggleExplotionCollider();
      onCollisionWithGround_.Raise();
      co_return;
    }
    // Still flying: keep it awake, so a brick resting on a character's pad falls
    // on once the pad goes (what a sleep threshold of 0 gives).
    if (sleeping) rb->WakeUp();
  }
}

bool MainCollectibleForceHandler::ToggleExplotionCollider() {
  bool kinematic = CollectibleForceHandlerBase::ToggleExplotionCollider();
  if (kinematic) {
    if (Engine::Collider* c = explosioncollider.get()) c->SetEnabled(false);
    RefreshTrigger();
  }
  return kinematic;
}

void MainCollectibleForceHandler::RefreshTrigger() {
  if (triggerCollider && isActiveAndEnabled()) StartCoroutine(RefreshTriggerRoutine());
}

Engine::Routine MainCollectibleForceHandler::RefreshTriggerRoutine() {
  if (Engine::Collider* c = triggerCollider.get()) c->SetEnabled(false);
  co_await Engine::NextFrame();
  if (Engine::Collider* c = triggerCollider.get()) c->SetEnabled(true);
}

}  // namespace Zelvan::Entity::Collectibles
