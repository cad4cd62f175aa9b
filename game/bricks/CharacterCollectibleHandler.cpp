/*
 * Moves bricks between the world, a character's back and the step slots. Trigger contacts drive
 * it: a brick goes through PickUp onto stack_, while a slot that accepts the character's colour
 * and count takes the top one through InteractWith. Hits empty the whole stack through ThrowAll.
 * The holder keeps the places on the back, so each entry that leaves stack_ must be matched by
 * exactly one OnRemoveCollectible call.
 */
#include "game/bricks/CharacterCollectibleHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Physics.h"
#include "engine/physics/components/Rigidbody.h"
#include "game/bricks/CollectibleBase.h"
#include "game/bricks/CollectibleHolder.h"
#include "game/contracts/CollectibleLookup.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/bricks/MainCollectibleSpawner.h"

namespace Zelvan::Entity::Collectibles::Collectors {

using Engine::Vector3;

namespace {
// Draws again when the point lies within 0.01 of the centre, where normalizing gives no dependable
// direction. After eight such draws it settles for up.
Vector3 OnUnitSphere() {
  for (int i = 0; i < 8; ++i) {
    Vector3 v = Engine::Random::insideUnitSphere();
    if (v.sqrMagnitude() > 1e-4f) return v.normalized();
  }
  return Vector3::up();
}

}  // namespace

void CharacterCollectibleHandler::Awake() {
  stack_.clear();
  stack_.reserve(CollectibleHolder::kReservedBricks);  // a stack grows in every race: not on the heap then
  _playerModelColorSetter = GetComponentInChildren<Utility::PlayerModelColorSetter>(true);
  colorSelector_ = GetComponent<ColorSelector>();
  _collider = GetComponent<Engine::CharacterController>();
  if (!_collider) _collider = GetComponent<Engine::Collider>();
  passableHandler = GetComponent<Passables::ICharacterPassableHandler>();
  // Children are not active yet while the root wakes; Start prefers an active one.
  if (!_collectibleHolder) _collectibleHolder = GetComponentInChildren<CollectibleHolder>(true);
  // May find nothing yet; Start looks again.
  _spawner = Engine::Runtime::FindObjectOfType<MainCollectibleSpawner>();
  // Our own trigger volume overlaps our own capsule; that pair means nothing.
  std::vector<Engine::Collider*> own;
  GetComponents(own);
  for (Engine::Collider* c : own)
    if (c->isTrigger && _collider && c != _collider.get()) Engine::Physics::IgnoreCollision(c, _collider.get());
}

void CharacterCollectibleHandler::Start() {
  // A spawner later in the scene than this character was not awake yet.
  if (!_spawner) _spawner = Engine::Runtime::FindObjectOfType<MainCollectibleSpawner>();
  if (!passableHandler) passableHandler = GetComponent<Passables::ICharacterPassableHandler>();
  Engine::Component* holder = _collectibleHolder.component();
  if (!holder || !holder->gameObject()->activeInHierarchy())
    if (auto* active = GetComponentInChildren<CollectibleHolder>()) _collectibleHolder = active;
}

void CharacterCollectibleHandler::OnEnable() {
  CollectibleBase::OnDestroyed.Subscribe(this, &CharacterCollectibleHandler::OnCollectibleDestroyed);
  if (ColorSelector* s = colorSelector_.get()) {
    // A colour chosen before this handler was enabled raises no further event, so it is applied by
    // hand right after subscribing.
    s->OnColorSet().Subscribe(this, &CharacterCollectibleHandler::ColorSelectorOnOnColorSet);
    if (s->hasColor()) ColorSelectorOnOnColorSet(s->entry());
  }
}

void CharacterCollectibleHandler::OnDisable() {
  CollectibleBase::OnDestroyed.Unsubscribe(this, &CharacterCollectibleHandler::OnCollectibleDestroyed);
  if (ColorSelector* s = colorSelector_.get())
    s->OnColorSet().Unsubscribe(this, &CharacterCollectibleHandler::ColorSelectorOnOnColorSet);
}

void CharacterCollectibleHandler::ColorSelectorOnOnColorSet(const AtlasPtr& so) {
  // A null atlas keeps the previous colour and material.
  if (!so) return;
  atlas_ = so;
  mat_ = so->atlasMaterial;
  if (auto* setter = _playerModelColorSetter.get()) setter->SetMaterial(mat_);
  color_ = so->atlasColor;
}

// Looks the passable handler up directly when the cached handle is empty, so it can be called
// before Awake or Start has filled it.
int CharacterCollectibleHandler::StageIndex() const {
  auto* p = passableHandler.get();
  if (!p) p = GetComponent<Passables::ICharacterPassableHandler>();
  return p ? p->StageIndex() : 0;
}

// ---- pick-up -----------------------------------------------------------------

void CharacterCollectibleHandler::OnTriggerEnter(Engine::Collider* other) {
  if (!other) return;
  // Carried bricks can still touch the character's trigger, so those already in the stack must not
  // be collected twice.
  if (ICollectible* c = CollectibleOf(other); c && !InStack(c)) {
    PickUp(c);
    return;
  }
  PlacerInteract(other);
}

// Entering skips slots tagged EndPlacer and staying accepts only those. An ordinary slot is thus
// offered a brick once per entry, a finish step once per stay call.
void CharacterCollectibleHandler::OnTriggerStay(Engine::Collider* other) {
  if (other) PlacerInteract(other, EndPlacerTag);
}

void CharacterCollectibleHandler::PickUp(ICollectible* c) {
  ICollectibleHolder* holder = _collectibleHolder.get();
  if (!holder) return;
  // Asking for the position also claims a place on the holder, so a brick that refuses must give
  // it back below. Otherwise the next brick would sit one place too high.
  Vector3 at = holder->NextPosition();
  bool notr = false;
  if (c->GetCollectible(holder->holderTransform(), color_, at, notr)) GrabCollectible(c, notr);
  else holder->OnRemoveCollectible();
}

void CharacterCollectibleHandler::GrabCollectible(ICollectible* collectible, bool notr) {
  stack_.emplace_back(collectible);
  // A brick that was in the neutral colour takes on the character's. GetCollectible has just put
  // its start colour back, so this has to come after it.
  if (notr) collectible->SetColor(color_, mat_);
}

bool CharacterCollectibleHandler::InStack(const ICollectible* c) const {
  return std::any_of(stack_.begin(), stack_.end(), [c](const auto& h) { return h.get() == c; });
}

// Does nothing for a brick that is not in the stack, so the holder is not lowered for bricks of
// other characters or for one already removed.
void CharacterCollectibleHandler::RemoveFromStack(const ICollectible* c) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [c](const auto& h) { return h.get() == c; });
  if (it == stack_.end()) return;
  stack_.erase(it);
  if (ICollectibleHolder* holder = _collectibleHolder.get()) holder->OnRemoveCollectible();
}

// OnDestroyed is class-wide: every enabled handler hears of every destroyed brick, and
// RemoveFromStack sorts out whose it was.
void CharacterCollectibleHandler::OnCollectibleDestroyed(ICollectible* c) { RemoveFromStack(c); }

// ---- step slots ----------------------------------------------------------------

bool CharacterCollectibleHandler::PlacerInteract(Engine::Collider* other) {
  if (other->CompareTag(EndPlacerTag)) return false;  // filled while staying, below
  return InteractWith(other);
}

bool CharacterCollectibleHandler::PlacerInteract(Engine::Collider* other, const std::string& tag) {
  if (!other->CompareTag(tag)) return false;
  return InteractWith(other);
}

bool CharacterCollectibleHandler::InteractWith(Engine::Collider* other) {
  auto* placer = other->GetComponent<Placers::ICollectiblePlacer>();
  if (!placer) return false;
  // Ladders are judged against the character's up direction, other slots against the way it faces.
  Vector3 direction = placer->IsLadder() ? transform()->up() : transform()->forward();
  // The slot decides from colour, direction and brick count; from here on a true result means that
  // it has taken a brick, which has to be paid for from the stack.
  if (!placer->Activate(color_, _collider.get(), direction, ballCount())) return false;
  // The flag stays set until someone clears it through the IsTouchedLast setter.
  if (placer->IsLastOneBeforeGate()) isTouchedLast_ = true;
  // A slot accepts only from a non-empty stack; an empty one here is a slot's fault.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if (ICollectible* top = it->get()) {
      // Handles whose brick is gone are passed over from the top down, so the slot is paid with
      // the topmost live brick.
      ReleaseCollectibleToPlacer(top);
      return true;
    }
  Engine::Log::Error(Engine::Cat("Step '", other->name(), "' took a brick from the empty stack of '", name(), "'"));
  return true;
}

void CharacterCollectibleHandler::ReleaseCollectibleToPlacer(ICollectible* currentCollectible) {
  // Has to come first: ReturnStartPosition may destroy the brick, which raises OnDestroyed and
  // comes back to RemoveFromStack. By then the brick is no longer found, and the holder is lowered
  // once instead of twice.
  RemoveFromStack(currentCollectible);
  currentCollectible->ReturnStartPosition(StageIndex());
}

// ---- hits ------------------------------------------------------------------------

// Bottom brick first; each leaves the stack and lowers the holder.
template <class F>
void CharacterCollectibleHandler::ThrowAll(F&& each) {
  // The stack is emptied before the first callback, so ballCount is already 0 and anything that
  // calls back finds no brick to remove. The holder is lowered for dead handles too, since each
  // entry took up a place.
  Stack thrown;
  thrown.swap(stack_);
  ICollectibleHolder* holder = _collectibleHolder.get();
  for (const auto& h : thrown) {
    if (ICollectible* c = h.get()) each(c);
    if (holder) holder->OnRemoveCollectible();
  }
}

void CharacterCollectibleHandler::GetHitByAnother(float explosionForce, Vector3 explosionPosition,
                                                  float explosionRadius) {
  // Each brick gets its own push point, HitScatter units from the hit in a random direction, so
  // the bricks fly apart instead of moving as one block.
  ThrowAll([&](ICollectible* c) {
    c->BecomeNotr(explosionForce, explosionPosition + OnUnitSphere() * HitScatter, explosionRadius);
  });
}

void CharacterCollectibleHandler::GetHitByAnotherRandomDir(float explosionForce, Vector3 explosionPosition,
                                                           float explosionRadius) {
  // All bricks are pushed from the same given point, without the scatter.
  ThrowAll([&](ICollectible* c) { c->BecomeNotr(explosionForce, explosionPosition, explosionRadius); });
}

void CharacterCollectibleHandler::JustExplodeCollectibles(float explosionForce, Vector3 explosionPosition,
                                                          float explosionRadius) {
  // Scattered as in GetHitByAnother, but StartExplode leaves the bricks in their colour.
  ThrowAll([&](ICollectible* c) {
    c->StartExplode(explosionForce, explosionPosition + OnUnitSphere() * HitScatter, explosionRadius);
  });
}

void CharacterCollectibleHandler::AddHackyCollectible(int count) {
  ICollectibleSpawner* spawner = _spawner.get();
  if (!spawner || count <= 0) return;
  // The bricks are spawned at the character's position in its own colours; nothing is put on
  // stack_ here, so ballCount does not change by this call.
  for (int i = 0; i < count; ++i) spawner->SpawnCollectible(transform()->position(), atlas_, StageIndex(), false);
}

}  // namespace Zelvan::Entity::Collectibles::Collectors
