/*
 * Turns the transform handles of a target into world positions for the AI, and answers whether
 * they all still resolve. Crossing targets rewrite their authored list once in Awake, so later
 * readers see walking order.
 */
#include "game/ai/AITarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/SaveSystem.h"

namespace Zelvan::Entity::AITargets {

// All or nothing: one dead handle empties out, so a caller never gets a partial route. An empty
// list returns true with no points, whereas Available() returns false for it.
bool AITarget::TargetPositions(std::vector<Engine::Vector3>& out) const {
  out.clear();
  for (const auto& t : targets) {
    const Engine::Transform* p = t.get();
    if (!p) {
      out.clear();
      return false;
    }
    out.push_back(p->position());
  }
  return true;
}

bool AITarget::Available() const {
  for (const auto& t : targets)
    if (!t.get()) return false;
  return !targets.empty();
}

void PassableAITarget::Awake() {
  type = Type::Passable;
  if (static_cast<int>(targets.size()) < kAuthoredPoints) {
    // An AI could not walk it; leaving it empty keeps every controller off it.
    Engine::Log::Error("Crossing target '" + gameObject()->name() +
                       "' needs 3 points (entry, arrival, approach), has " + std::to_string(targets.size()) +
                       "; no AI will take it");
    targets.clear();
    return;
  }
  // Authored (entry, arrival, approach) becomes (approach, arrival, approach); the resize then
  // leaves (approach, arrival), unless NewGame() is 1, which keeps all three.
  targets[0] = targets[2];
  if (Save::SaveSystem::NewGame() != 1) targets.resize(2);
}

}  // namespace Zelvan::Entity::AITargets
