/*
 * Runs the scene side of the physics step and answers scene queries. FixedStep copies changed
 * transforms into the world, steps it, writes the poses of awake dynamic bodies back and then
 * calls the trigger and collision hooks. Version numbers on transforms and on the world's
 * structure let the sync skip work when nothing changed. The raycasts and box overlaps run the
 * same sync first, so they see objects moved since the last step.
 */
#include "engine/physics/components/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Collision.h"
#include "engine/physics/components/Rigidbody.h"

namespace Engine {

Transform* PhysicsHit::transform() const { return collider ? collider->transform() : nullptr; }

PhysicsSystem& PhysicsSystem::Install() {
  // The runtime owns the system; instance_ only points at it, and later calls return the same one.
  if (!instance_) instance_ = &Runtime::Get().OwnService(std::unique_ptr<PhysicsSystem>(new PhysicsSystem()));
  return *instance_;
}

PhysicsSystem::PhysicsSystem() {
  // The engine's layer table names the layers; the world keeps only the matrix.
  for (int i = 0; i < 32; ++i) world_.SetLayerName(i, LayerMask::LayerToName(i));
}

void PhysicsSystem::Register(Collider* c) {
  colliders_.push_back(c);
  listsStale_ = true;
}
void PhysicsSystem::Unregister(Collider* c) {
  std::erase(colliders_, c);
  listsStale_ = true;
}

void PhysicsSystem::RefreshLists() {
  // The cached lists depend on which colliders are registered and on the world's structure, so a
  // change in either one forces a rebuild.
  if (!listsStale_ && listsVersion_ == world_.StructureVersion()) return;
  syncList_.clear();
  dynamicColliders_.clear();
  for (Collider* c : colliders_) {
    if (c->id_.IsNone()) continue;
    // Riding triggers are left out because their world pose is relative to the owner; pushing a
    // transform's world pose would misplace them.
    if (!c->ridesOnParentBody_) syncList_.push_back({c, c->transform()});
    if (world_.GetBodyType(c->id_) == BodyType::Dynamic) dynamicColliders_.push_back(c);
  }
  listsVersion_ = world_.StructureVersion();
  listsStale_ = false;
}

static Pose PoseOf(const Transform* t) { return {t->position(), t->rotation(), t->lossyScale()}; }

void PhysicsSystem::SyncNow(Collider* c) {
  if (c->id_.IsNone()) return;
  const Transform* t = c->transform();
  // A controller takes its own path, so a mere turn is not passed on as a teleport. A riding
  // trigger gets no pose here, but its layer is still brought up to date below.
  if (auto* cc = c->AsCharacterController()) cc->SyncPosition();
  else if (!c->ridesOnParentBody_) world_.SetPose(c->id_, PoseOf(t));
  c->syncedVersion_ = t->version();
  if (c->syncedLayer_ != c->gameObject()->layer()) {
    c->syncedLayer_ = c->gameObject()->layer();
    world_.SetLayer(c->id_, c->syncedLayer_);
  }
}

// Hot path: one version compare per collider when nothing moved.
void PhysicsSystem::SyncTransforms() {
  // One compare ends the whole pass while no transform in the scene has changed.
  if (syncedGlobalVersion_ == Transform::GlobalVersion()) return;
  syncedGlobalVersion_ = Transform::GlobalVersion();
  RefreshLists();
  for (const SyncEntry& e : syncList_) {
    Collider* c = e.collider;
    if (e.transform->version() != c->syncedVersion_ || c->syncedLayer_ != c->gameObject()->layer()) SyncNow(c);
  }
}

void PhysicsSystem::WriteBackBodies() {
  RefreshLists();
  for (Collider* c : dynamicColliders_) {
    // A sleeping body has not moved, so its transform is left alone and its version does not
    // change.
    if (!world_.IsEnabled(c->id_) || world_.IsSleeping(c->id_)) continue;
    Pose p = world_.GetPose(c->id_);
    Transform* t = c->transform();
    t->SetPositionAndRotation(p.position, p.rotation);
    // Marks the simulated pose as already synced. Otherwise the next pass would push it back into
    // the world as if the object had been moved by hand.
    c->syncedVersion_ = t->version();
  }
}

namespace {

// Only behaviours that override the message's hook are called: the others would
// run the empty default.
template <class F>
void ForEachReceiver(Collider* c, uint16_t hookBit, F&& f) {
  // Both bits must be set: the hook bit says the component overrides the message, and the
  // behaviour bit is what the cast below relies on.
  const uint16_t wanted = HookIsBehaviour | hookBit;
  auto send = [&](GameObject* go) {
    // The union of the hooks rejects an object without listeners before its components are walked.
    // Inactive objects and those about to be destroyed get no messages.
    if (!go || (go->hookUnion() & hookBit) == 0 || go->destroyPending() || !go->activeInHierarchy()) return;
    const auto& comps = go->components();
    // Uses an index and reads the size again each round, because a hook may add components to the
    // list being walked.
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* comp = comps[i].get();
      if ((comp->hookMask() & wanted) == wanted) f(static_cast<Behaviour*>(comp));
    }
  };
  GameObject* own = c->gameObject();
  send(own);
  Rigidbody* rb = c->attachedRigidbody();
  // A body on the collider's own object is skipped, or its behaviours would get the message twice.
  if (rb && rb->gameObject() != own) send(rb->gameObject());
}

// Whether anything on the collider's object or its body's object listens.
bool Listens(Collider* c, uint16_t hookBit) {
  if (!c) return false;
  if (c->gameObject()->hookUnion() & hookBit) return true;
  Rigidbody* rb = c->attachedRigidbody();
  return rb && (rb->gameObject()->hookUnion() & hookBit);
}

void DeliverTrigger(const TriggerEvent& e, uint16_t hookBit, void (Behaviour::*hook)(Collider*)) {
  Collider* a = Collider::FromUserData(e.triggerUserData);
  Collider* b = Collider::FromUserData(e.otherUserData);
  // Most stays reach nobody (bricks on a character's back overlap each other):
  // nothing to do without a listener on either side.
  if (!Listens(a, hookBit) && !Listens(b, hookBit)) return;
  // Handles are re-read between the two sides: the first may destroy the second.
  Handle<Collider> hb = b;
  // The handle is read for each receiver, so if one of them destroys the other collider, the next
  // ones are given null instead of a dangling pointer.
  if (a) ForEachReceiver(a, hookBit, [&](Behaviour* r) { (r->*hook)(hb.get()); });
  // Looks the first collider up again by id, since its own hooks may have destroyed it.
  Handle<Collider> ha = Collider::FromUserData(e.triggerUserData);
  if (Collider* bb = hb.get()) ForEachReceiver(bb, hookBit, [&](Behaviour* r) { (r->*hook)(ha.get()); });
}

}  // namespace

void PhysicsSystem::Deliver() {
  for (const TriggerEvent& e : world_.TriggerEnters()) DeliverTrigger(e, HookTriggerEnter, &Behaviour::OnTriggerEnter);
  for (const TriggerEvent& e : world_.TriggerStays()) DeliverTrigger(e, HookTriggerStay, &Behaviour::OnTriggerStay);
  for (const TriggerEvent& e : world_.TriggerExits()) DeliverTrigger(e, HookTriggerExit, &Behaviour::OnTriggerExit);
  for (const CollisionEvent& e : world_.CollisionEnters()) {
    Collider* a = Collider::FromUserData(e.userData);
    Collider* b = Collider::FromUserData(e.otherUserData);
    // Unlike a trigger exit, a collision is dropped when either side is gone.
    if (!a || !b) continue;
    Collision toA{b, b->gameObject(), b->attachedRigidbody(), e.point, e.normal, e.relativeVelocity};
    // The second side sees the contact mirrored: a normal of (0,1,0) and a velocity of (0,-3,0)
    // for the first become (0,-1,0) and (0,3,0).
    Collision toB{a, a->gameObject(), a->attachedRigidbody(), e.point, -e.normal, -e.relativeVelocity};
    Handle<Collider> hb = b;
    ForEachReceiver(a, HookCollisions, [&](Behaviour* r) { r->OnCollisionEnter(toA); });
    if (hb) ForEachReceiver(b, HookCollisions, [&](Behaviour* r) { r->OnCollisionEnter(toB); });
  }
}

// The order matters. The step must start from current transforms, and hooks run last so that they
// see the poses this step produced; what they move reaches the world with the next sync.
void PhysicsSystem::FixedStep(float dt) {
  SyncTransforms();
  world_.Step(dt);
  WriteBackBodies();
  Deliver();
}

// ---------------------------------------------------------------------------

bool Physics::Raycast(Vector3 origin, Vector3 direction, PhysicsHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsSystem& ps = PhysicsSystem::Get();
  ps.SyncTransforms();
  auto r = ps.world().Raycast(origin, direction, maxDistance, layerMask, triggers);
  if (!r) return false;
  // Written only on a hit, so after a miss the caller's value is unchanged.
  hit = {r->point, r->normal, r->distance, Collider::FromUserData(r->userData)};
  // A hit whose component no longer exists is reported as no hit, so true guarantees a collider.
  return hit.collider != nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results, Quaternion rotation,
                                uint32_t layerMask, QueryTriggerInteraction triggers) {
  ColliderId ids[256];
  // The id buffer limits the result too: a span of 300 still yields at most 256 colliders.
  size_t cap = std::min<size_t>(results.size(), 256);
  PhysicsSystem::Get().SyncTransforms();
  int n = PhysicsSystem::Get().world().OverlapBox(center, halfExtents, rotation, std::span<ColliderId>(ids, cap),
                                                  layerMask, triggers);
  int w = 0;
  PhysicsWorld& world = PhysicsSystem::Get().world();
  // Ids whose component is gone are skipped and the rest packed to the front, so the returned
  // count can be below n. Entries past that count are not written.
  for (int i = 0; i < n; ++i)
    if (Collider* c = Collider::FromUserData(world.GetUserData(ids[i]))) results[static_cast<size_t>(w++)] = c;
  return w;
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  Collider* buf[256];
  // Shares the limit of 256; overlaps beyond it are left out without notice.
  int n = OverlapBoxNonAlloc(center, halfExtents, buf, rotation, layerMask, triggers);
  return std::vector<Collider*>(buf, buf + n);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) return;
  PhysicsSystem::Get().world().IgnoreCollision(a->colliderId(), b->colliderId(), ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  if (!a || !b) return false;
  return PhysicsSystem::Get().world().IsCollisionIgnored(a->colliderId(), b->colliderId());
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The world stores whether two layers collide, the opposite of ignoring, so the flag is inverted
  // here and again when it is read back.
  PhysicsSystem::Get().world().SetLayerCollision(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsSystem::Get().world().GetLayerCollision(a, b); }
void Physics::SetGravity(Vector3 g) { PhysicsSystem::Get().world().SetGravity(g); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsSystem::Get().world().SetQueriesHitTriggers(hit); }

}  // namespace Engine
