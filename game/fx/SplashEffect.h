#pragma once
// A burst of particles in a given colour (a brick landing on a character's back).
// Stops itself 0.25 s after playing; a second play inside that window is ended by
// the first play's scheduled stop.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/components/ParticleSystem.h"
#include "game/fx/Effect.h"

namespace Zelvan::Entity::Effects {

class SplashEffect : public EffectBase {
 public:
  static constexpr float StopAfter = 0.25f;

  Engine::Handle<Engine::ParticleSystem> ps;
  Engine::Handle<Engine::GameObject> anim;  // optional extra visual, shown while playing
  Engine::Color color = Engine::Color::white();

  void Awake() override;
  void Play() override;
  void Stop() override;
  void SetColor(Engine::Color c) { color = c; }

 private:
  Engine::Routine StopLater();
};

}  // namespace Zelvan::Entity::Effects
