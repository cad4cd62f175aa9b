/*
 * Numbers and colours the multiplier cubes, and starts the particles of the passable leading to
 * them. A cube finds its texts and renderer in Awake so that Start can label them; the holder
 * likewise gathers its particle systems in Awake for Init to play.
 */
#include "game/level_end/EndCube.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/render/components/Renderer.h"
#include "engine/ui/Text.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/EndPassableHolder.h"

namespace Zelvan::Entity::Environment::LevelEnd {

void EndCube::Awake() {
  GetComponentsInChildren(multiplierTexts, true);
  r = GetComponentInChildren<Engine::Renderer>(true);
}

void EndCube::Start() {
  // The number comes from the order under the parent: the third child has sibling index 2, so it
  // becomes 3 and shows "x3". Reordering the cubes changes their multipliers.
  index_ = transform()->GetSiblingIndex() + 1;
  const std::string label = "x" + std::to_string(index_);
  for (Engine::Text* t : multiplierTexts) t->text = label;
}

void EndCube::ChangeColor(Engine::Color c) {
  if (Engine::Renderer* rr = r.get())
    if (auto m = rr->material()) m->SetColor("_BaseColor", c);
}

}  // namespace Zelvan::Entity::Environment::LevelEnd

namespace Zelvan::Entity::Environment::LevelEnds {

void EndPassableHolder::Awake() {
  // Returning here leaves the particle list empty, so a later Init plays nothing.
  if (Save::SaveSystem::NewGame() != 2) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  std::vector<Engine::ParticleSystem*> found;
  GetComponentsInChildren(found, true);
  _particleSystems.assign(found.begin(), found.end());
}

void EndPassableHolder::Init() {
  for (auto& p : _particleSystems)
    if (p) p->Play();
}

}  // namespace Zelvan::Entity::Environment::LevelEnds
