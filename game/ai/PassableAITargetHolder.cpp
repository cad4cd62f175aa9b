/*
 * Gathers the crossings an AI may choose from and picks one by how available each is for a colour.
 * The two Awake versions differ only in where the list comes from: the surrounding hierarchy or an
 * authored list. Handles are checked again at every use, since a crossing can disappear after
 * Awake.
 */
#include "game/ai/PassableAITargetHolder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/passables/Passables.h"

namespace Zelvan::DataHolders {

using Entity::AITargets::AITarget;
using Entity::AITargets::IAITarget;
using Entity::Passables::PassableBase;

// Scores of 0.2, 0.7 and 0.7 give the second crossing; 0.5 and 0.5 give a random one of the two.
// Null means no usable crossing is left.
AITarget* PassableAITargetHolderBase::GetBestOptionUpToColor(Engine::Color c) {
  scored_.clear();
  for (const auto& h : passables_) {
    AITarget* t = h.get();
    if (!t || !t->Available()) continue;
    auto* crossing = t->GetComponent<PassableBase>();
    if (!crossing || crossing->rejected()) continue;
    scored_.emplace_back(t, crossing->Availability(c));
  }
  if (scored_.empty()) return nullptr;
  // The first of the best in list order, as a stable sort by score would put first
  // (without the sort's buffer).
  auto first = std::max_element(scored_.begin(), scored_.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
  const float best = first->second;
  // Exact comparison is enough for a tie, as best is a copy of one of these scores.
  const bool allEqual = std::all_of(scored_.begin(), scored_.end(), [&](const auto& s) { return s.second == best; });
  if (allEqual) return scored_[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(scored_.size())))].first;
  return first->first;
}

// Looks only at the stage index, so rejected or unavailable crossings count too.
bool PassableAITargetHolderBase::LeadsFrom(int stageIndex) const {
  for (const auto& h : passables_)
    if (AITarget* t = h.get())
      if (auto* crossing = t->GetComponent<PassableBase>(); crossing && crossing->StageIndex() == stageIndex)
        return true;
  return false;
}

// Searches from the grandparent down, which takes in targets on sibling branches; without a
// grandparent the list stays empty.
void SingleGroundPassableAITargetHolder::Awake() {
  passables_.clear();
  Engine::Transform* parent = transform()->parent();
  Engine::Transform* grand = parent ? parent->parent() : nullptr;
  if (!grand) return;
  std::vector<AITarget*> found;
  grand->gameObject()->GetComponentsInChildren(found);
  for (AITarget* t : found) passables_.push_back(t);
  scored_.reserve(passables_.size());
}

void MultipleGroundPassableAITargetHolder::Awake() {
  passables_.clear();
  for (const auto& h : passableBridges)
    if (AITarget* t = h.get()) passables_.push_back(t);
  scored_.reserve(passables_.size());
}

}  // namespace Zelvan::DataHolders
