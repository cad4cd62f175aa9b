/*
 * Counts the colours lying on a crossing's steps and derives ratios and the leading colour from
 * them. The steps are looked up once, on first use, while their colours are read afresh on each
 * query, so results follow repainting. The queries share one count list, which each call to
 * ColorsOnPassable rewrites.
 */
#include "game/passables/PassableInformation.h"

#include "engine/core/GameObject.h"

namespace Zelvan::DataHolders {

PassableInformation::PassableInformation(Engine::Transform* passable, Engine::Transform* inRef, bool isHackable,
                                         Engine::Component* aiTarget)
    : passable_(passable), inRef_(inRef), isHackable_(isHackable), aiTarget_(aiTarget) {}

void PassableInformation::FindPlacers() {
  if (placersFound_) return;
  Engine::Transform* t = passable_.get();
  if (!t) return;
  // Set only once the transform is known to exist, so a failed lookup is tried again. Steps added
  // after a successful one are not seen.
  placersFound_ = true;
  std::vector<Placer*> found;
  t->gameObject()->GetComponentsInChildren(found, true);
  for (Placer* p : found) _placers.emplace_back(p);
}

const PassableInformation::ColorCounts& PassableInformation::ColorsOnPassable(const Engine::Color* toIgnore) {
  FindPlacers();
  // The returned reference is to this member, so a caller's earlier result changes with the next
  // query.
  _colorsOnPassable.clear();
  for (const auto& h : _placers) {
    Placer* p = h.get();
    if (!p) continue;
    Engine::Color c = p->Color();
    if (c == _baseColor || (toIgnore && c == *toIgnore)) continue;
    bool counted = false;
    for (auto& [known, n] : _colorsOnPassable)
      if (known == c) {
        ++n;
        counted = true;
        break;
      }
    if (!counted) _colorsOnPassable.emplace_back(c, 1);
  }
  return _colorsOnPassable;
}

int PassableInformation::PlacerCount() {
  FindPlacers();
  return static_cast<int>(_placers.size());
}

float PassableInformation::GetColorRatio(Engine::Color c) {
  int n = PlacerCount();
  if (n == 0) return 0.0f;
  // The divisor includes white steps: with 10 steps, 3 red, 2 blue and 5 white, red gives 0.3.
  // Asking for white gives 0, as it is never counted.
  for (const auto& [known, count] : ColorsOnPassable())
    if (known == c) return static_cast<float>(count) / static_cast<float>(n);
  return 0.0f;
}

std::pair<Engine::Color, int> PassableInformation::GetHighestColorOnPassable() {
  std::pair<Engine::Color, int> best{Engine::Color{0, 0, 0, 0}, 0};
  for (const auto& entry : ColorsOnPassable())
    if (entry.second > best.second) best = entry;
  return best;
}

float PassableInformation::GetHighestRatio() {
  int n = PlacerCount();
  return n == 0 ? 0.0f : static_cast<float>(GetHighestColorOnPassable().second) / static_cast<float>(n);
}

Engine::Vector3 PassableInformation::inPosition() {
  FindPlacers();
  // The first step still alive marks the entrance; the crossing's own position is the fallback.
  for (const auto& h : _placers)
    if (Placer* p = h.get()) return dynamic_cast<Engine::Component*>(p)->transform()->position();
  Engine::Transform* t = passable_.get();
  return t ? t->position() : Engine::Vector3::zero();
}

}  // namespace Zelvan::DataHolders
