#include "game/bricks/Placers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/components/Physics.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/passables/CollisionHelpers.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Collectibles::Placers {

using Engine::Collider;
using Engine::Vector3;

namespace {
Vector3 Horizontal(Vector3 v) {
  v.y = 0;
  return v.sqrMagnitude() > 1e-12f ? v.normalized() : Vector3::zero();
}
}  // namespace

void CollectiblePlacer::Awake() {
  if (Engine::MeshRenderer* r = renderer.get()) {
    r->SetEnabled(false);
    r->material();  // its own copy now, not at the first paint in the race
  }
  color_ = Engine::Color::white();
  if (!trigger) trigger = GetComponent<Engine::BoxCollider>();
  if (!collisionIgnoreRef) collisionIgnoreRef = transform();
  wentBack_.reserve(8);  // a few carriers at a time, without growing mid-race
}

Vector3 CollectiblePlacer::referenceForward() const {
  Engine::Transform* r = collisionIgnoreRef.get();
  return (r ? r : transform())->forward();
}

bool CollectiblePlacer::Activate(Engine::Color color, Collider* collider, Vector3 position,
                                 int playerCollectibleCount) {
  if (!CheckPlayerCanAttract(color, collider, position, playerCollectibleCount)) return false;
  if (Engine::MeshRenderer* r = renderer.get()) r->SetEnabled(true);
  ChangeColor(color);
  color_ = color;
  return true;
}

void CollectiblePlacer::ChangeColor(Engine::Color c) { FadeTo(c); }

void CollectiblePlacer::FadeTo(Engine::Color target) {
  if (fade_) StopCoroutine(fade_);
  Engine::MeshRenderer* r = renderer.get();
  if (!r || !gameObject()->activeInHierarchy()) return;
  auto material = r->material();
  if (!material) return;
  fade_ = StartCoroutine(Utility::Lerper::ColorLerp(material, material->color(), target, ColorLerpDuration, false));
}

void CollectiblePlacer::ResizeCollider() {
  Engine::BoxCollider* box = trigger.get();
  if (!box) return;
  box->size = {2.737f, 2.58f, 1.0f};
  box->center = {0.0f, 1.83f, -0.152f};
  box->Rebuild();
}

void CollectiblePlacer::SetCollisionIgnore(Collider* a, Collider* b, bool shouldIgnore) {
  if (!a || !b) return;
  if (auto* ladder = b->GetComponent<LadderBlocker>()) {
    if (shouldIgnore) ladder->TriggerExit(a);
    else ladder->TriggerEnter(a);
  }
  Utility::CollisionIgnoreSetter::SetCollisionIgnore(b, a, shouldIgnore);
}

bool CollectiblePlacer::OnCollectibleEnd(Collider* collider) {
  SetCollisionIgnore(collider, blocker.get(), false);
  return false;
}

bool CollectiblePlacer::SetCollisionWhileGoingBack(Collider* collider, int, bool shouldIgnore) {
  SetCollisionIgnore(collider, blocker.get(), shouldIgnore);
  return false;
}

// Horizontal vectors: a step's height never turns a carrier round.
bool CollectiblePlacer::GoingBack(const Collider* collider, Vector3 forward) const {
  Vector3 r = Horizontal(referenceForward());
  if (Vector3::Dot(Horizontal(forward), r) < 0.0f) return true;
  Engine::Transform* ref = collisionIgnoreRef.get();
  Vector3 from = (ref ? ref : transform())->position();
  Vector3 toCarrier = Horizontal(collider->transform()->position() - from);
  return Vector3::Dot(r, toCarrier) > StandingBeyondDot;
}

bool CollectiblePlacer::CheckDotProduct(Collider* collider, Vector3 forward, int playerCollectibleCount) {
  if (!collider || !GoingBack(collider, forward)) return false;
  SetCollisionWhileGoingBack(collider, playerCollectibleCount, true);
  Engine::Handle<Collider> h = collider;
  if (std::find(wentBack_.begin(), wentBack_.end(), h) == wentBack_.end()) wentBack_.push_back(h);
  return true;
}

bool CollectiblePlacer::CheckPlayerCanAttract(Engine::Color color, Collider* collider, Vector3 forward,
                                              int playerCollectibleCount) {
  if (CheckDotProduct(collider, forward, playerCollectibleCount)) return false;
  // Already ours: we were let through when we painted it.
  if (OnSameColor(color, color_)) return false;
  if (playerCollectibleCount > 0) {
    SetCollisionIgnore(collider, blocker.get(), true);
    return true;
  }
  return OnCollectibleEnd(collider);
}

// A carrier that turned round inside a step it entered going down is offered the
// step again, as if it had just entered it.
void CollectiblePlacer::OnTriggerStay(Collider* other) {
  if (!other) return;
  auto it = std::find(wentBack_.begin(), wentBack_.end(), Engine::Handle<Collider>(other));
  if (it == wentBack_.end()) {
    LetTurnedCarrierBack(other);
    return;
  }
  auto* carrier = other->GetComponent<Collectors::CharacterCollectibleHandler>();
  if (!carrier) return;
  Vector3 direction = IsLadder() ? other->transform()->up() : other->transform()->forward();
  if (GoingBack(other, direction)) return;
  wentBack_.erase(it);
  if (Collider* mine = trigger.get()) carrier->RetryPlacer(mine);
}

// A carrier that came in facing up the steps with nothing to lay is held by the
// blocker; once it turns round inside it may walk back down, as if it had entered
// going back. Otherwise a carrier pushed up onto a step of another colour (by a
// climber behind it) is caught between that step's blocker and the next one.
void CollectiblePlacer::LetTurnedCarrierBack(Collider* other) {
  Collider* wall = blocker.get();
  if (!wall || !LetsTurnedCarrierBack() || Engine::Physics::GetIgnoreCollision(wall, other)) return;
  auto* carrier = other->GetComponent<Collectors::CharacterCollectibleHandler>();
  if (!carrier) return;
  CheckDotProduct(other, other->transform()->forward(), carrier->ballCount());
}

void CollectiblePlacer::OnTriggerExit(Collider* other) {
  if (!other) return;
  auto it = std::find(wentBack_.begin(), wentBack_.end(), Engine::Handle<Collider>(other));
  if (it != wentBack_.end()) wentBack_.erase(it);
}

bool LadderCollectiblePlacer::GoingBack(const Collider*, Vector3 up) const {
  return Vector3::Dot(up, referenceForward()) < 0.25f;
}

bool EndStairPlacer::CheckPlayerCanAttract(Engine::Color color, Collider* collider, Vector3 forward,
                                           int playerCollectibleCount) {
  if (Vector3::Dot(forward, referenceForward()) < 0.25f) {
    SetCollisionIgnore(collider, blocker.get(), false);
    return false;
  }
  if (playerCollectibleCount <= 0) {
    // Out of bricks: the whole staircase lets go, the steps below included.
    std::vector<EndStairPlacer*> steps;
    if (Engine::Transform* parent = transform()->parent()) parent->gameObject()->GetComponentsInChildren(steps, true);
    else steps.push_back(this);
    for (EndStairPlacer* s : steps) {
      SetCollisionIgnore(collider, s->blocker.get(), true);
      SetCollisionIgnore(collider, s->ground.get(), true);
    }
    return false;
  }
  SetCollisionIgnore(collider, blocker.get(), true);
  return !OnSameColor(color, color_);
}

}  // namespace Zelvan::Entity::Collectibles::Placers
