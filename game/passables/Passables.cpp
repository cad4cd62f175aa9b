/*
 * Decides whether a character gets across to a further stage, and scores crossings for the AI.
 * Start resolves the crossing's own stage and the spawn area it leads to, collects its steps and
 * builds the colour information; bad authored data switches the crossing off instead. After that a
 * trigger volume leads stage progression to the crossing, whose CheckCanPass answers: a bridge
 * judges direction and stage and opens its gate for that one collider, a path only asks whether it
 * was used before. Decoration fades run on tweens apart from this decision.
 */
#include "game/passables/Passables.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/components/Physics.h"
#include "game/passables/CollisionHelpers.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Passables {

using Collectibles::Placers::ICollectiblePlacer;
using Engine::Vector3;

// ---- base ------------------------------------------------------------------------

void PassableBase::ColliderIgnorer(Engine::Collider* other, bool shouldIgnore) {
  Utility::CollisionIgnoreSetter::SetCollisionIgnore(other, mainCollider.get(), shouldIgnore);
}

void PassableBase::Reject(const std::string& reason) {
  // Only the first reason is logged.
  if (rejected_) return;
  rejected_ = true;
  Engine::Log::Error(Engine::Cat("Crossing '", name(), "' disabled: ", reason));
  gameObject()->SetActive(false);
}

bool PassableBase::FindOwnStage() {
  auto* own = GetComponentInParent<ICollectiblePositionHolder>(true);
  if (!own) {
    Reject("it stands in no stage");
    return false;
  }
  stageIndex_ = own->StageIndex();
  return true;
}

bool PassableBase::FindTargetArea(int gain) {
  area_ = nullptr;
  if (gain < 1) {
    Reject(Engine::Cat("it gains ", gain, " stages"));
    return false;
  }
  // The stages are the spawn areas among the own area's siblings, in order.
  auto* own = GetComponentInParent<ICollectiblePositionHolder>(true);
  auto* ownComponent = dynamic_cast<Engine::Component*>(own);
  Engine::Transform* stages = ownComponent ? ownComponent->transform()->parent() : nullptr;
  // An own area without a parent has no siblings to search, so the crossing stays usable with no
  // target area.
  if (!stages) return true;
  std::vector<ICollectiblePositionHolder*> chain;
  for (Engine::Transform* t : stages->children())
    if (auto* h = t->gameObject()->GetComponent<ICollectiblePositionHolder>()) chain.push_back(h);
  int count = static_cast<int>(chain.size());
  int at = static_cast<int>(std::find(chain.begin(), chain.end(), own) - chain.begin());
  // With 3 stages and the crossing on index 1, a gain of 1 gives chain[2], a gain of 2 gives 3,
  // the finish, with no area, and a gain of 3 is rejected.
  int target = at + gain;
  // One past the last stage is the finish, which lays no bricks.
  if (target > count) {
    Reject(Engine::Cat("it leads to stage ", target, " of an arena of ", count, " stages and the finish"));
    return false;
  }
  area_ = target < count ? chain[static_cast<size_t>(target)] : nullptr;
  return true;
}

void PassableBase::BaseSetup() {
  info_ = std::make_unique<DataHolders::PassableInformation>(transform(), inRef.get(), isHackable, nullptr);
}

void PassableBase::Start() { BaseSetup(); }

float PassableBase::Availability(Engine::Color c) {
  int n = static_cast<int>(_placers.size());
  if (n == 0) return 0.0f;
  int painted = 0, mine = 0;
  Engine::Color others[16];
  int distinct = 0;
  for (const auto& h : _placers) {
    ICollectiblePlacer* p = h.get();
    if (!p) continue;
    Engine::Color col = p->Color();
    if (col == Engine::Color::white()) continue;
    ++painted;
    if (col == c) {
      ++mine;
      continue;
    }
    bool seen = false;
    for (int i = 0; i < distinct; ++i) seen |= others[i] == col;
    if (!seen && distinct < 16) others[distinct++] = col;
  }
  float fn = static_cast<float>(n);
  // Holding more than 60% of the steps settles the score at once.
  if (static_cast<float>(mine) / fn > 0.6f) return 1.0f;
  int paletteSize = std::max(1, PaletteSize ? PaletteSize() : 1);
  // Unpainted steps weigh 0.1, own steps 0.6 and few rival colours 0.3. For 10 steps with 4 own, 2
  // of one rival colour and a palette of 4: 0.4 * 0.1 + 0.4 * 0.6 + 0.75 * 0.3 = 0.505.
  return (1.0f - static_cast<float>(painted) / fn) * 0.1f + (static_cast<float>(mine) / fn) * 0.6f +
         (1.0f - static_cast<float>(distinct) / static_cast<float>(paletteSize)) * 0.3f;
}

PassableBase* PassableBase::BestOption(const std::vector<PassableBase*>& options, Engine::Color c) {
  PassableBase* best = nullptr;
  // Starting below 0 lets a crossing that scores 0 still be chosen; the strict comparison keeps
  // the earlier one on a tie.
  float bestScore = -1.0f;
  for (PassableBase* p : options) {
    if (!p) continue;
    float s = p->Availability(c);
    if (s > bestScore) bestScore = s, best = p;
  }
  return best;
}

// ---- bridge ----------------------------------------------------------------------

void PassableBridge::Awake() {
  appearances.clear();
  std::vector<PassableColorChanger*> found;
  GetComponentsInChildren(found, true);
  for (auto* a : found) appearances.emplace_back(a);
  actionType_ = Core::ActionType::FreeMovement;
}

void PassableBridge::Start() {
  if (!FindOwnStage() || !FindTargetArea(stagePassAmount_)) return;
  std::vector<ICollectiblePlacer*> found;
  GetComponentsInChildren(found, true);
  // Sibling order stands for walking order, so the last entry is the step before the gate. The
  // index counts within a step's own parent.
  std::stable_sort(found.begin(), found.end(), [](ICollectiblePlacer* a, ICollectiblePlacer* b) {
    return dynamic_cast<Engine::Component*>(a)->transform()->GetSiblingIndex() <
           dynamic_cast<Engine::Component*>(b)->transform()->GetSiblingIndex();
  });
  if (found.empty()) {
    Reject("a bridge with no steps");
    return;
  }
  _placers.clear();
  for (auto* p : found) _placers.emplace_back(p);
  found.back()->IsLastOneBeforeGate(true);
  found.front()->ResizeCollider();
  BaseSetup();
}

bool PassableBridge::CheckCanPass(Vector3 forward, Engine::Collider* other, Engine::Color c, bool hasInteractedAlready,
                                  int stageIndex) {
  Engine::Transform* ref = passRefference.get();
  Vector3 passing = (ref ? ref : transform())->forward();
  // For unit vectors 0.25 allows about 75 degrees either side of the passing direction.
  if (Vector3::Dot(passing, forward) > PassDot) {
    ColliderIgnorer(other, true);
    // stageIndex comes in already raised. On a stage 1 bridge with a gain of 1, a character at
    // stage 1 sends 2 and passes, as 1 >= 1; one at stage 3 sends 4 and only gets the open gate,
    // so nobody advances again over an earlier bridge.
    if (!hasInteractedAlready && stageIndex_ >= stageIndex - 1) {
      if (willInformPlayer) onPass_.Raise(c);
      SetOthers(c);
      return willInformPlayer;
    }
  } else if (isBonus) {
    // A bonus bridge also opens against its direction, but that never counts as a pass.
    ColliderIgnorer(other, true);
  }
  return false;
}

void PassableBridge::SetOthers(Engine::Color c) {
  for (const auto& a : appearances)
    if (PassableColorChanger* p = a.get()) p->ChangeColor(c);
}

// ---- path ------------------------------------------------------------------------

void PassablePath::Awake() {
  // StagePassAmount() reads the base's copy, which would otherwise stay at 1.
  StagePassAmount(stagePassAmount);
  actionType_ = Core::ActionType::PathFollowMovement;
}

void PassablePath::Start() {
  Engine::PathCreator* path = pathCreator.get();
  if (!path) {
    Reject("a path crossing without a path");
    return;
  }
  // The path is checked before the stages, so a broken curve is the reason logged.
  if (!path->IsValid()) {
    Reject("its path is broken: " + path->error());
    return;
  }
  if (!FindOwnStage() || !FindTargetArea(stagePassAmount)) return;
  _placers.clear();
  std::vector<ICollectiblePlacer*> found;
  GetComponentsInChildren(found, true);
  for (auto* p : found) _placers.emplace_back(p);
  BaseSetup();
}

bool PassablePath::CheckCanPass(Vector3, Engine::Collider*, Engine::Color, bool hasInteractedAlready, int) {
  // Direction, colour and stage play no part; a repeated request is refused before the animation
  // can restart.
  if (hasInteractedAlready) return false;
  PlayAnimation();
  return true;
}

void PassablePath::PlayAnimation() {
  PlayAnimationOn(anim.get(), true);
  if (Engine::ParticleSystem* p = particle.get()) p->Play();
}

// ---- triggers and holders ----------------------------------------------------------

void PassableTrigger::Awake() { passable_ = GetComponentInParent<IPassable>(true); }

void PassableHolder::Awake() {
  Passables.clear();
  std::vector<IPassable*> found;
  GetComponentsInChildren(found, true);
  for (IPassable* p : found) Passables.emplace_back(p);
}

// ---- decoration --------------------------------------------------------------------

void PassableColorChanger::BeginFade(Engine::Color to) {
  to_ = to;
  from_.resize(renderers.size());
  for (size_t i = 0; i < renderers.size(); ++i) {
    Engine::Renderer* r = renderers[i].get();
    auto m = r ? r->material() : nullptr;
    // A missing renderer or material still takes a slot, which keeps from_ in step with renderers
    // by index.
    from_[i] = m ? m->color() : to;
  }
}

void PassableColorChanger::Blend(float t) {
  for (size_t i = 0; i < renderers.size() && i < from_.size(); ++i)
    if (Engine::Renderer* r = renderers[i].get())
      if (auto m = r->material()) m->SetColor(Engine::Color::Lerp(from_[i], to_, t));
}

void PassableColorChanger::FadeAll(Engine::Color to, float duration, bool unscaled) {
  // The running fade must stop first, or two tweens would write the same materials; the new one
  // starts from the colours shown at that moment.
  fade_.Kill();
  BeginFade(to);
  fade_ = Engine::Tween::Float(0, 1, duration, [this](float t) { Blend(t); }).SetLink(this);
  if (unscaled) fade_.SetRealTime();
}

void PassableColorChanger::ChangeColor(Engine::Color c) {
  PlayFirstAnimationUnder(gameObject());
  // Kept so that StopGuide can return to this colour.
  currColor = c;
  FadeAll(c, durationLerpColor, false);
}

// White, then green, and again, each flash landing on its colour; on real time, so
// it goes on while a guide panel pauses the game.
void PassableColorChanger::GuideColor() {
  isGuidDuration = true;
  guide_.Kill();
  fade_.Kill();
  auto blend = [this](float t) { Blend(t); };
  guide_ = Engine::Tween::Sequence();
  // BeginFade runs as a callback because the starting colours have to be sampled when each half
  // begins, not while the sequence is built. One loop takes 0.5 + 0.5 = 1 second.
  guide_.AppendCallback([this] { BeginFade(guideColor0); })
      .Append(Engine::Tween::Float(0, 1, durationGuideLerpColor, blend))
      .AppendCallback([this] { BeginFade(guideColor1); })
      .Append(Engine::Tween::Float(0, 1, durationGuideLerpColor, blend));
  guide_.SetLoops(-1).SetRealTime().SetLink(this);
}

void PassableColorChanger::StopGuide() {
  isGuidDuration = false;
  guide_.Kill();
  // Runs on real time, so the colour also returns while the game is paused.
  FadeAll(currColor, durationLerpColor, true);
}

}  // namespace Zelvan::Entity::Passables
