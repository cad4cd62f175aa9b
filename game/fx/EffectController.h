#pragma once
// Gives an object its effects by name: every direct child of its "Effects" child
// that carries an effect (on itself or below) is mapped under the child's name.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/fx/Effect.h"

namespace Zelvan::Controllers::Playables {

class EffectController : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Transform> effectParent;

  void Awake() override;
  // The effect of that name; null, with an error, for an unknown name.
  Entity::Effects::IEffect* operator[](const std::string& name) const { return Find(name, true); }
  Entity::Effects::IEffect* Find(const std::string& name, bool reportMissing = false) const;
  // Plays one effect chosen uniformly at random.
  void CallRandomEffect();
  size_t effectCount() const { return effects_.size(); }

 private:
  struct Entry {
    std::string name;
    Engine::Handle<Entity::Effects::EffectBase> effect;
  };
  std::vector<Entry> effects_;  // a handful per object: a linear search is cheapest
};

}  // namespace Zelvan::Controllers::Playables
