#pragma once
// The animations an activatable area's lit part plays. Kept apart from the final
// stage's decor: the clip player and the renderer each name an Engine::WrapMode, so
// one file cannot include both.
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class Animation;
}

namespace Zelvan::Entity::Environment::LevelEnd::AreaAnimations {

// Every animation on t and below it, inactive objects included.
void Collect(const Engine::Component& t, std::vector<Engine::Handle<Engine::Animation>>& out);
void PlayAll(const std::vector<Engine::Handle<Engine::Animation>>& anims);

}  // namespace Zelvan::Entity::Environment::LevelEnd::AreaAnimations
