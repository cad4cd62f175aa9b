/*
 * Ties a collider component's life to one collider in the physics world. Awake creates it disabled
 * and registers it, OnEnable syncs it and switches it on, and OnDestroy unregisters it before
 * destroying it. The world knows the component only by a packed object id, which is turned back
 * into a pointer when an event or query names it. Creation also decides whether the collider has
 * its own body, rides on a parent's body or stands alone.
 */
#include "engine/physics/components/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/components/Physics.h"
#include "engine/physics/components/Rigidbody.h"

namespace Engine {

// The index fills the high 32 bits and the generation the low ones: index 3, generation 2 gives
// 0x0000000300000002.
uint64_t Collider::PackId(const Object* o) { return (static_cast<uint64_t>(o->id().index) << 32) | o->id().generation; }

Collider* Collider::FromUserData(uint64_t userData) {
  ObjectId id{static_cast<uint32_t>(userData >> 32), static_cast<uint32_t>(userData & 0xFFFFFFFFu)};
  // The world's user data is only ever packed from a collider (PackId(this)), and a
  // live slot with the same generation is that same collider.
  return static_cast<Collider*>(ObjectTable::Get(id));
}

Rigidbody* Collider::attachedRigidbody() const {
  const Transform* parent = transform()->parent();
  if (bodyKnown_ && bodyParent_ == parent) {
    Rigidbody* cached = body_.get();
    // An empty handle has two meanings. If no body was found last time, null is still the answer;
    // if one was found, it has since been destroyed and the search must run again.
    if (cached || !bodyWasSet_) return cached;
  }
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb && ridesOnParentBody_ && parent) rb = parent->gameObject()->GetComponentInParent<Rigidbody>(true);
  body_ = rb;
  bodyParent_ = parent;
  bodyKnown_ = true;
  bodyWasSet_ = rb != nullptr;
  return rb;
}

Bounds Collider::bounds() const { return PhysicsSystem::Get().world().GetBounds(id_); }

void Collider::SetTrigger(bool trigger) {
  isTrigger = trigger;
  if (!id_.IsNone()) PhysicsSystem::Get().world().SetTrigger(id_, trigger);
}

void Collider::Awake() {
  CreateInWorld();
  PhysicsSystem::Get().Register(this);
}

void Collider::OnEnable() {
  if (id_.IsNone()) return;
  // The transform or layer may have changed since the last sync, so both are pushed before the
  // collider starts to take part.
  PhysicsSystem::Get().SyncNow(this);
  PhysicsSystem::Get().world().SetEnabled(id_, true);
}

void Collider::OnDisable() {
  if (!id_.IsNone()) PhysicsSystem::Get().world().SetEnabled(id_, false);
}

void Collider::OnDestroy() {
  PhysicsSystem::Get().Unregister(this);
  DestroyInWorld();
}

void Collider::Rebuild() {
  // Must be read before DestroyInWorld clears id_. The new collider starts disabled and has a new
  // id, so callers should not keep the old one across a rebuild.
  bool wasEnabled = !id_.IsNone() && PhysicsSystem::Get().world().IsEnabled(id_);
  DestroyInWorld();
  CreateInWorld();
  if (wasEnabled && isActiveAndEnabled()) OnEnable();
}

void Collider::CreateInWorld() {
  PhysicsWorld& world = PhysicsSystem::Get().world();
  const Transform* t = transform();
  ColliderDef def;
  def.shape = Shape();
  def.pose = {t->position(), t->rotation(), t->lossyScale()};
  def.isTrigger = isTrigger;
  def.enabled = false;  // OnEnable switches it on
  def.layer = gameObject()->layer();
  def.userData = PackId(this);
  ridesOnParentBody_ = false;
  bodyKnown_ = false;
  if (Rigidbody* rb = GetComponent<Rigidbody>()) {
    def.body = rb->Def();
  } else if (isTrigger && t->parent()) {
    // A trigger under a rigid body rides on it, like a pick-up volume on a brick.
    Rigidbody* rb = t->parent()->gameObject()->GetComponentInParent<Rigidbody>(true);
    Collider* owner = rb ? rb->collider() : nullptr;
    // Riding needs an owner that already exists in the world. Without one the trigger is created
    // with its world pose and is synced like a free collider.
    if (owner && !owner->id_.IsNone()) {
      const Transform* ot = owner->transform();
      Quaternion inv = Quaternion::Inverse(ot->rotation());
      // Position and rotation become relative to the owner, while the scale stays the world scale.
      // With an unrotated owner at (10,0,0), a trigger at (12,1,0) gets the local position
      // (2,1,0).
      def.pose = {inv * (t->position() - ot->position()), inv * t->rotation(), t->lossyScale()};
      def.attachedTo = owner->id_;
      ridesOnParentBody_ = true;
    }
  }
  id_ = world.CreateCollider(def);
  syncedVersion_ = t->version();
  syncedLayer_ = def.layer;
}

void Collider::DestroyInWorld() {
  if (!id_.IsNone()) PhysicsSystem::Get().world().DestroyCollider(id_);
  id_ = {};
}

ShapeDef MeshCollider::Shape() const {
  indices_.clear();
  for (int i : triangles)
    if (i >= 0 && static_cast<size_t>(i) < vertices.size()) indices_.push_back(static_cast<uint32_t>(i));
  if (indices_.size() != triangles.size() || indices_.size() % 3 != 0) {
    Log::Warning(Cat("MeshCollider on '", name(), "' has bad triangle indices; the bad ones are dropped"));
    // Integer division cuts the list to whole triples: 7 remaining indices become 6.
    indices_.resize(indices_.size() / 3 * 3);
  }
  return ShapeDef::Mesh(vertices, indices_);
}

}  // namespace Engine
