/*
 * Carries a brick through its life: laid by SetCollectibleProps, taken by GetCollectible, then
 * either returned to its spot, destroyed, or thrown off by a hit. Two colours are kept: the start
 * colour belongs to the spot, while the current one may turn neutral or take on a carrier's.
 * Coroutines on the brick handle the delayed parts, and destruction is announced to listeners
 * before the object goes.
 */
#include "game/bricks/CollectibleBase.h"

#include "engine/anim/components/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Shader.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/fx/SplashEffect.h"
#include "game/contracts/GameEvents.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Collectibles {

using DataHolders::ColorHolder;
using Engine::Vector3;

int CollectibleBase::BaseColor() {
  static const int id = Engine::Shader::PropertyToID("_BaseColor");
  return id;
}

void CollectibleBase::Awake() {
  std::vector<CollectibleGFX*> pieces;
  // Inactive children are included, since the pieces of the other skins are switched off.
  GetComponentsInChildren(pieces, true);
  GFXes.assign(pieces.begin(), pieces.end());
  std::vector<Engine::Behaviour*> all;
  GetComponentsInChildren(all, true);
  for (Engine::Behaviour* b : all) {
    // Remembered per component type: a brick has a dozen behaviours and a level lays hundreds of bricks.
    if (auto* a = Engine::GameObject::As<IAtlasChanger>(b)) atlasChangers_.emplace_back(a);
    if (auto* c = Engine::GameObject::As<Utility::IColorChanger>(b);
        c && Engine::GameObject::As<Effects::EffectBase>(b))
      colorEffects_.emplace_back(c);
  }
  animationController = GetComponentInChildren<Controllers::Playables::AnimationController>(true);
  if (auto* ac = animationController.get()) ac->SetAnimator(GetComponentInChildren<Engine::Animator>(true));
  _effectController = GetComponentInChildren<Controllers::Playables::EffectController>(true);
  _collectibleForceHandler = GetComponent<CollectibleForceHandlerBase>();
  // Ground contact after a throw leads to Reuse; OnDestroy undoes the subscription.
  if (auto* fh = _collectibleForceHandler.get()) fh->OnCollisionWithGround().Subscribe(this, &CollectibleBase::Reuse);
}

void CollectibleBase::OnEnable() { StartCoroutine(SpawnAnimation()); }

void CollectibleBase::OnDestroy() {
  if (styleSubscribed_)
    Zelvan::Events::Cosmetics::OnCollectibleChange.Unsubscribe(this, &CollectibleBase::OnCollectibleStyleChange);
  if (auto* fh = _collectibleForceHandler.get()) fh->OnCollisionWithGround().Unsubscribe(this, &CollectibleBase::Reuse);
}

Engine::Routine CollectibleBase::SpawnAnimation() {
  // The random delay keeps a whole field of bricks from popping up in the same frame.
  co_await Engine::WaitForSeconds(Engine::Random::Range(0.0f, SpawnTriggerMaxDelay));
  if (auto* ac = animationController.get()) ac->CallAnimation("OnSpawn");
}

void CollectibleBase::SetCollectibleProps(Engine::Transform* parent, Vector3 pos, Engine::Color c,
                                          const MaterialPtr& material, int skinIndex, int levelIndex,
                                          bool holdSpawnPosition) {
  IsTaken = false;
  transform()->SetRotation(Engine::Quaternion::identity());
  _levelIndex = levelIndex;
  // Props can be set more than once on the same brick; the flag keeps it to one subscription and
  // tells OnDestroy whether there is one to remove.
  if (!styleSubscribed_) {
    Zelvan::Events::Cosmetics::OnCollectibleChange.Subscribe(this, &CollectibleBase::OnCollectibleStyleChange);
    styleSubscribed_ = true;
  }
  _startParent = parent;
  transform()->SetParent(parent, true);
  // Zero stands for "no spot to go back to": ReturnStartPosition destroys such a brick. A held
  // position of exactly zero would be treated the same way.
  _startPosition = holdSpawnPosition ? pos : Vector3::zero();
  transform()->SetPosition(pos);
  ChangeStartColor(c, material);
  SetColor(c, material);
  ActivateGFXes(skinIndex);
}

void CollectibleBase::ActivateGFXes(int skinIndex) {
  for (const auto& h : GFXes) {
    CollectibleGFX* piece = h.get();
    if (!piece) continue;
    float height = piece->SetActive(skinIndex);
    // A negative result means the piece gives no height, so VerticalSize keeps its value. If
    // several pieces give one, the last wins.
    if (height >= 0.0f) VerticalSize = height;
  }
}

void CollectibleBase::OnCollectibleStyleChange(int index) {
  ActivateGFXes(index);
  // The piece just shown still wears the template's material.
  for (const auto& h : atlasChangers_)
    if (IAtlasChanger* a = h.get(); a && h.component()->gameObject()->activeInHierarchy() && currentMaterial_)
      a->ChangeMaterial(currentMaterial_);
}

void CollectibleBase::SetColor(Engine::Color c, const MaterialPtr& material) {
  color = c;
  currentMaterial_ = material;
  if (Engine::Renderer* outline = secondRenderer.get()) {
    // The outline takes the same colour with its own transparency, through a property block that
    // leaves its material alone.
    propertyBlock_.SetColor(BaseColor(), Engine::Color(c.r, c.g, c.b, GhostTransparency));
    outline->SetPropertyBlock(propertyBlock_);
  }
  // Inactive pieces are skipped, which is why a change of style has to apply the current material
  // again.
  for (const auto& h : atlasChangers_)
    if (IAtlasChanger* a = h.get(); a && h.component()->gameObject()->activeInHierarchy()) a->ChangeMaterial(material);
  for (const auto& h : colorEffects_)
    if (Utility::IColorChanger* e = h.get(); e && h.component()->gameObject()->activeInHierarchy()) e->ChangeColor(c);
}

void CollectibleBase::SetStartColor(Engine::Color c, const MaterialPtr& material) { ChangeStartColor(c, material); }

// Changes only what the brick returns to; the colour on show stays until the next SetColor.
void CollectibleBase::ChangeStartColor(Engine::Color c, const MaterialPtr& material) {
  _startColor = c;
  _startMaterial = material;
}

bool CollectibleBase::GetCollectible(Engine::Transform* parent, Engine::Color characterColor, Vector3 targetLocalPos,
                                     bool& notr) {
  // Read before SetColor below overwrites the colour, so that the caller can learn that the brick
  // was neutral. It is set even when the brick refuses.
  notr = color == ColorHolder::NotrColor;
  if (!CheckAvailable(characterColor, true)) return false;
  if (auto* ac = animationController.get()) ac->CallAnimation("OnCollect");
  transform()->SetParent(parent, true);
  IsTaken = true;
  // Both moves work in local space, so the brick must already be a child of the holder; it then
  // follows the running character while it flies to its place.
  Utility::Slerper::LocalSlerp(this, targetLocalPos, Duration, Vector3(0, -1, -1), true);
  Utility::Lerper::LocalRotationLerp(this, Engine::Quaternion::identity(), Duration);
  StartCoroutine(SplashLater());
  // Drops a neutral colour. The caller may recolour the brick right afterwards, and the start
  // colour stays as it was.
  SetColor(_startColor, _startMaterial);
  return true;
}

Engine::Routine CollectibleBase::SplashLater() {
  co_await Engine::WaitForSeconds(Duration);
  auto* ec = _effectController.get();
  Effects::IEffect* splash = ec ? (*ec)["Splash"] : nullptr;
  if (!splash) {
    if (!ec) Engine::Log::Error(Engine::Cat("Brick '", name(), "' has no effect controller for its \"Splash\""));
    co_return;
  }
  // The colour is read only now, after the wait, so the splash matches a brick recoloured since
  // the pick-up.
  if (auto* s = dynamic_cast<Effects::SplashEffect*>(splash)) s->SetColor(color);
  splash->Play();
}

void CollectibleBase::ReturnStartPosition(int index) {
  // Ends a pending splash or throw, which would otherwise act on a brick already back on its spot.
  StopAllCoroutines();
  // A brick laid for stage 1 goes back to its spot when used by a character on stage 1, but is
  // destroyed when used on stage 2.
  if (index == _levelIndex && !(_startPosition == Vector3::zero())) {
    transform()->SetRotation(Engine::Quaternion::identity());
    transform()->SetParent(_startParent.get(), true);
    transform()->SetPosition(_startPosition);
    SetColor(_startColor, _startMaterial);
    IsTaken = false;
    if (auto* ac = animationController.get()) ac->CallAnimation("OnSpawn");
    return;
  }
  IsTaken = true;
  CollectibleDestroy();
  CollectibleSpawnerBase::OnCollectibleDestroy(this);
}

void CollectibleBase::BecomeNotr(float explosionForce, Vector3 explosionPosition, float explosionRadius) {
  // Stopped before Flight starts, since the call would end that coroutine as well. A splash still
  // waiting from the pick-up is dropped.
  StopAllCoroutines();
  const AtlasPtr& notr = ColorHolder::NotrMaterial;
  // Only the current colour turns neutral; the start colour is kept for the next pick-up.
  SetColor(ColorHolder::NotrColor, notr ? notr->atlasMaterial : nullptr);
  StartCoroutine(Flight(explosionForce, explosionPosition, explosionRadius));
}

void CollectibleBase::StartExplode(float explosionForce, Vector3 explosionPosition, float explosionRadius) {
  StartCoroutine(Flight(explosionForce, explosionPosition, explosionRadius));
}

Engine::Routine CollectibleBase::Flight(float explosionForce, Vector3 explosionPosition, float explosionRadius) {
  // Remembered before the parent changes and set again a frame later, so the throw starts from
  // where the brick left the back, whatever moved it in between.
  Vector3 at = transform()->position();
  transform()->SetParent(_startParent.get(), true);
  co_await Engine::NextFrame();
  transform()->SetPosition(at);
  if (auto* fh = _collectibleForceHandler.get()) fh->Explode(explosionForce, explosionPosition, explosionRadius);
}

void CollectibleBase::CollectibleDestroy() {
  if (destroyAnnounced_) return;
  // Set before the event, so a listener that calls back in here returns at once. The event comes
  // before Destroy, while listeners can still use the brick, for instance to take it off a stack.
  destroyAnnounced_ = true;
  OnDestroyed.Raise(this);
  Engine::Runtime::Destroy(gameObject());
}

}  // namespace Zelvan::Entity::Collectibles
