/*
 * Collects an object's effects once, in Awake, and then serves them by name or at random. Children
 * added later are not picked up, and without a parent the list stays empty.
 */
#include "game/fx/EffectController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Zelvan::Controllers::Playables {

using Entity::Effects::EffectBase;
using Entity::Effects::IEffect;

void EffectController::Awake() {
  // A parent set beforehand wins over the lookup by name.
  if (!effectParent) effectParent = transform()->Find("Effects");
  Engine::Transform* parent = effectParent.get();
  if (!parent) return;
  for (Engine::Transform* child : parent->children()) {
    EffectBase* e = child->gameObject()->GetComponentInChildren<EffectBase>(true);
    if (!e) continue;
    const std::string& n = child->gameObject()->name();
    // The first effect of a name stays; a later one is logged and left out.
    if (Find(n)) {
      Engine::Log::Error(Engine::Cat("EffectController on '", name(), "': two effects are named '", n, "'"));
      continue;
    }
    effects_.push_back({n, e});
  }
}

IEffect* EffectController::Find(const std::string& effectName, bool reportMissing) const {
  for (const Entry& e : effects_)
    if (e.name == effectName) return e.effect.get();
  if (reportMissing) Engine::Log::Error(Engine::Cat("There is not a particle system with ", effectName, " name"));
  return nullptr;
}

void EffectController::CallRandomEffect() {
  if (effects_.empty()) return;
  // The upper bound has to be exclusive: three effects give index 0, 1 or 2. A null handle makes
  // the call play nothing.
  if (EffectBase* e =
          effects_[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(effects_.size())))].effect.get())
    e->Play();
}

}  // namespace Zelvan::Controllers::Playables
