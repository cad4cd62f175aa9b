/*
 * Shows or hides one visual style of a brick and puts the brick's colour material into the listed
 * slots of its renderer.
 */
#include "game/bricks/CollectibleGFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Zelvan::Entity::Collectibles {

void CollectibleGFX::Awake() {
  index = transform()->GetSiblingIndex();
  // A renderer assigned beforehand is kept; the lookup only fills an empty handle.
  if (!_renderer) _renderer = GetComponent<Engine::Renderer>();
}

float CollectibleGFX::SetActive(int skinIndex) {
  bool match = skinIndex == index;
  gameObject()->SetActive(match);
  return match ? height : -1.0f;
}

void CollectibleGFX::ChangeMaterial(const std::shared_ptr<Engine::Material>& m) {
  Engine::Renderer* r = _renderer.get();
  if (!r) return;
  // Slot by slot, in place: bricks change colour whenever they are taken or laid.
  for (int i : materialIndexes) {
    if (i < 0) continue;
    const auto& slots = r->sharedMaterials();
    const auto slot = static_cast<size_t>(i);
    // A slot that already holds this material is left alone.
    if (slot < slots.size() && slots[slot] == m) continue;
    r->SetSharedMaterialAt(slot, m);
  }
}

}  // namespace Zelvan::Entity::Collectibles
