/*
 * Gives every renderer of the model the same material while keeping its slot count.
 */
#include "game/characters/PlayerModelColorSetter.h"

namespace Zelvan::Utility {

void PlayerModelColorSetter::SetMaterial(const std::shared_ptr<Engine::Material>& mat) {
  for (ModelData& m : modelRenderers) {
    Engine::Renderer* r = m.renderer.get();
    if (!r) continue;
    std::vector<std::shared_ptr<Engine::Material>> slots(r->sharedMaterials().size(), mat);
    // A renderer without slots still receives one entry.
    if (slots.empty()) slots.push_back(mat);
    r->SetSharedMaterials(slots);
  }
  material = mat;
}

}  // namespace Zelvan::Utility
