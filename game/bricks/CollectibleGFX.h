#pragma once
// One visual style of a brick: a child of the brick's model whose sibling index is
// the style index it shows, with its stacking height and the material slots that
// take the brick's colour material.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/components/Renderer.h"
#include "game/bricks/ColorPalette.h"

namespace Zelvan::Entity::Collectibles {

class CollectibleGFX : public Engine::Behaviour, public IAtlasChanger {
 public:
  int index = 0;  // sibling index, taken when created
  Engine::Handle<Engine::Renderer> _renderer;
  std::vector<int> materialIndexes{0};
  float height = 0.35f;

  void Awake() override;
  // Active exactly when skinIndex is this piece's index; returns its height then, -1 otherwise.
  float SetActive(int skinIndex);
  void ChangeMaterial(const std::shared_ptr<Engine::Material>& m) override;
};

}  // namespace Zelvan::Entity::Collectibles
