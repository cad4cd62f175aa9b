#pragma once
// The final stage's decorations that colour themselves after the characters: the
// end passable's fade, the stripes' fixed ramp, the numbered floor areas, and a
// switch that hides pieces in variant 2.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/bricks/ColorPalette.h"

#include "engine/physics/components/Collider.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/render/components/Renderer.h"
#include "engine/ui/Text.h"

namespace Engine {
class Animation;
}

namespace Zelvan::Animations {

class EndStageAnimationEventHandler : public Engine::Behaviour {
 public:
  bool shouldFall = true;
  void StartAnimate();
  void OnStartFall();
};

}  // namespace Zelvan::Animations

namespace Zelvan::Entity::Environment::LevelEnd {

class EndPassableColorSetter : public Engine::Behaviour {
 public:
  static constexpr float FadeSeconds = 0.35f;
  Engine::Handle<Engine::Transform> endPassableRoot;
  bool worked = false;
  void Awake() override;
  void OnTriggerEnter(Engine::Collider* other) override;

 private:
  Engine::Routine Fade(Engine::Color from, Engine::Color to);
  std::vector<Utility::IColorChanger*> _colorChangers;  // components under this object's root
};

class EndStageHolder : public Engine::Behaviour {
 public:
  std::vector<Engine::Handle<Engine::Renderer>> renderers;
  // Colour of renderer k: the ramp's entry min(6, k / 2).
  static Engine::Color RampColor(int k);
  void Awake() override;
};

class EndStageAreaChanger : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Renderer> _renderer;
  Engine::Handle<Engine::ParticleSystem> edgeGlow;
  int materialIndex = 0;
  std::vector<Engine::Handle<Engine::Animation>> anims;  // found under it when created
  bool changed = false;
  void Awake() override;
  // Once: the hue of c at saturation 0.75 and value 1; the glow and the animations play.
  void ChangeColor(Engine::Color c);
};

class ActivatableArea : public Engine::Behaviour {
 public:
  Engine::Color _color{0, 0, 0, 1};
  Engine::Handle<Engine::Text> areaIndex;
  ActivatableArea* nextOne() const { return nextOne_.get(); }
  void Awake() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;
  virtual void Activate(Engine::Color c, Engine::Vector3 localPos);

 private:
  Engine::Handle<ActivatableArea> nextOne_;
  Engine::Handle<Animations::EndStageAnimationEventHandler> _animationEventHandler;
};

class ActivatableLastArea : public ActivatableArea {};

class VisibilitySetterUpToEndLevel : public Engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
