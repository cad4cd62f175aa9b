#pragma once
// Variant 2's multiplier cubes at the top of the end passable: the cube the player
// reaches sets the reward multiplier.
#include "engine/core/Component.h"
#include "game/bricks/ColorPalette.h"

#include "engine/render/components/Renderer.h"
#include "engine/ui/Text.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class IEndCube {
 public:
  virtual ~IEndCube() = default;
  virtual int Index() const = 0;
};

class EndCube : public Engine::Behaviour, public IEndCube, public Utility::IColorChanger {
 public:
  int Index() const override { return index_; }
  void ChangeColor(Engine::Color c) override;
  void Awake() override;
  void Start() override;

 private:
  std::vector<Engine::Text*> multiplierTexts;
  Engine::Handle<Engine::Renderer> r;
  int index_ = 0;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
