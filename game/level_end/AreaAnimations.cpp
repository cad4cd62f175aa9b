/*
 * Gathers animations once as handles and plays them later on request.
 */
#include "game/level_end/AreaAnimations.h"

#include "engine/anim/components/Animation.h"
#include "engine/core/GameObject.h"

namespace Zelvan::Entity::Environment::LevelEnd::AreaAnimations {

void Collect(const Engine::Component& t, std::vector<Engine::Handle<Engine::Animation>>& out) {
  std::vector<Engine::Animation*> found;
  t.GetComponentsInChildren(found, true);
  // The old contents of out are replaced, so collecting twice does not double the list.
  out.assign(found.begin(), found.end());
}

void PlayAll(const std::vector<Engine::Handle<Engine::Animation>>& anims) {
  // Handles that have become empty since collecting are skipped.
  for (const auto& a : anims)
    if (Engine::Animation* anim = a.get()) anim->Play();
}

}  // namespace Zelvan::Entity::Environment::LevelEnd::AreaAnimations
