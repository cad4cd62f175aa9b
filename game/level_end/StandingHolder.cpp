/*
 * Runs the podium: the first character controller to enter the trigger fixes the ranking and sets
 * off the carrying. Awake collects the stands, OnTriggerEnter asks Rank for the order, gives all
 * of it to WinLoseController and starts one Place coroutine for each character that gets a stand.
 * StopLater runs beside them and stops all actions after a delay. The list of stands is static, so
 * it is shared beyond this object and rebuilt by each podium that stays.
 */
#include "game/level_end/StandingHolder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/components/Renderer.h"
#include "engine/ui/Text.h"
#include "game/ai/AIHackHandler.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "game/core/Actions.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/WinLoseController.h"
#include "game/publisher/GAEventHandler.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Environment::LevelEnd {

using Collectibles::Collectors::CharacterCollectibleHandler;
using Collectibles::Collectors::PlayerCharacterCollectibleHandler;
using Controllers::Playables::ActionController;

// ---- StandingStage

void StandingStage::FindParts() {
  // Without a RefPoint child the handle stays empty, and Place then leaves the character where it
  // is.
  if (Engine::Transform* ref = transform()->Find("RefPoint")) refTransform_ = ref;
  renderer_ = GetComponentInChildren<Engine::Renderer>(true);
  standingText_ = GetComponentInChildren<Engine::Text>(true);
}

void StandingStage::Awake() { FindParts(); }

void StandingStage::Start() {
  FindParts();
  // Sibling indexes count from 0, so the first child shows 1.
  if (Engine::Text* t = standingText_.get()) t->text = std::to_string(transform()->GetSiblingIndex() + 1);
}

void StandingStage::ChangeColor(Engine::Color c) {
  if (Engine::Renderer* r = renderer_.get())
    if (auto m = r->material()) m->SetColor("_BaseColor", c);
}

// ---- StandingHolder

void StandingHolder::Awake() {
  if (Save::SaveSystem::NewGame() == 2) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  // The static list can still hold an earlier podium's stands, so it is emptied before filling.
  // Children without a StandingStage are skipped, which means an index here is not always the
  // child index.
  _standingStages.clear();
  for (int i = 0; i < transform()->childCount(); ++i)
    if (auto* s = transform()->GetChild(i)->GetComponent<StandingStage>()) _standingStages.emplace_back(s);
}

std::vector<ActionController*> StandingHolder::Rank(Engine::GameObject* arrival) {
  std::vector<CharacterCollectibleHandler*> found;
  if (auto* root = Engine::Runtime::FindObjectOfType<Controllers::Playables::AIHackHandler>(true))
    root->GetComponentsInChildren(found, true);
  std::stable_sort(found.begin(), found.end(), [](CharacterCollectibleHandler* a, CharacterCollectibleHandler* b) {
    return a->transform()->position().z > b->transform()->position().z;
  });
  auto it = std::find_if(found.begin(), found.end(),
                         [&](CharacterCollectibleHandler* c) { return c->gameObject() == arrival; });
  // A swap, not a shift: if the z order is A, B, C, D and C arrives, the result is C, B, A, D.
  // Whoever led takes the arrival's old place.
  if (it != found.end()) std::iter_swap(found.begin(), it);
  std::vector<ActionController*> order;
  // Characters without an ActionController drop out here, so those behind them move up a place.
  for (CharacterCollectibleHandler* c : found)
    if (auto* a = c->GetComponent<ActionController>()) order.push_back(a);
  return order;
}

void StandingHolder::OnTriggerEnter(Engine::Collider* other) {
  if (worked_ || !other || !other->GetComponent<Engine::CharacterController>()) return;
  Engine::GameObject* arrival = other->gameObject();
  // Set before any work, so a second character entering can't rank everybody again.
  worked_ = true;
  if (auto* p = arrival->GetComponent<PlayerCharacterCollectibleHandler>())
    GAEventHandler::PlayerBlockCountOnWin(p->ballCount());
  std::vector<ActionController*> order = Rank(arrival);
  WinLoseController::SetCharacters(order);
  // The shorter list decides: five characters and three stands place the first three, and the
  // other two stay where they are.
  const size_t placed = std::min(order.size(), _standingStages.size());
  for (size_t i = 0; i < placed; ++i) {
    Engine::GameObject* go = order[i]->gameObject();
    go->SetActive(true);  // a fallen AI among the best comes back for its stand
    StartCoroutine(Place(go, _standingStages[i]));
  }
  StartCoroutine(StopLater());
}

Engine::Routine StandingHolder::Place(Engine::Handle<Engine::GameObject> character,
                                      Engine::Handle<StandingStage> stand) {
  // The arrival's own level end sees the same trigger in this physics step; its
  // controller goes off only after that.
  co_await Engine::WaitForFixedUpdate();
  // The handles are tested after each wait because the character or the stand may have been
  // destroyed in the meantime.
  if (!character || !stand || !stand->refTransform()) co_return;
  // Carried, not walking: its own movement must not pull it off the stand.
  if (auto* a = character->GetComponent<ActionController>()) a->CancellAllActions();
  if (auto* cc = character->GetComponent<Engine::CharacterController>()) cc->SetEnabled(false);
  Engine::Handle<Engine::Transform> t = character->transform();
  // Parented with its world position kept, so the carry starts from where the character is and its
  // zero target is the stand's reference point.
  t->SetParent(stand->refTransform(), true);
  auto* selector = character->GetComponent<ColorSelector>();
  stand->ChangeColor(selector ? selector->Color() : Engine::Color::white());
  // Started separately so that turning and carrying overlap. The carry takes 0.5 s and the turn
  // 0.75 s, so the bricks burst while the character is still turning.
  StartCoroutine(Utility::Lerper::LerpToTargetWorldRotation(t, Engine::Quaternion::Euler(0, 180, 0), TurnSeconds));
  co_await Utility::Slerper::SlerpToTarget(t, Engine::Vector3::zero(), CarrySeconds, Engine::Vector3::up(), true);
  if (!character || !stand) co_return;
  if (auto* bricks = character->GetComponent<CharacterCollectibleHandler>())
    bricks->JustExplodeCollectibles(ExplosionForce, transform()->position(), ExplosionRadius);
}

// The 0.65 s count from the trigger. By then the carries, one physics step plus 0.5 s, are
// normally over, so raising CarrySeconds means checking StopDelay too.
Engine::Routine StandingHolder::StopLater() {
  co_await Engine::WaitForSeconds(StopDelay);
  ActionController::StopAllActions();
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
