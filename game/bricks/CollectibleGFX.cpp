#include "game/bricks/CollectibleGFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Zelvan::Entity::Collectibles {

void CollectibleGFX::Awake() {
  index = transform()->GetSiblingIndex();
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
  std::vector<std::shared_ptr<Engine::Material>> slots = r->sharedMaterials();
  for (int i : materialIndexes) {
    if (i < 0) continue;
    if (static_cast<size_t>(i) >= slots.size()) slots.resize(static_cast<size_t>(i) + 1);
    slots[static_cast<size_t>(i)] = m;
  }
  r->SetSharedMaterials(std::move(slots));
}

}  // namespace Zelvan::Entity::Collectibles
