#pragma once
// Paints a character model (every material slot of its renderers) in one material:
// the character's palette colour, or a shop preview's.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/components/Renderer.h"

namespace Zelvan::Utility {

class PlayerModelColorSetter : public Engine::Behaviour {
 public:
  struct ModelData {
    Engine::Handle<Engine::Renderer> renderer;
    int skinIndex = 0;
    template <class V>
    void VisitFields(V& v) {
      v("renderer", renderer);
      v("skinIndex", skinIndex);
    }
  };
  std::vector<ModelData> modelRenderers;
  std::shared_ptr<Engine::Material> material;

  void SetMaterial(const std::shared_ptr<Engine::Material>& mat);
};

}  // namespace Zelvan::Utility
