/*
 * Plays a tinted particle burst with an optional extra object, then waits in a coroutine to switch
 * both off through Stop.
 */
#include "game/fx/SplashEffect.h"

#include "engine/core/Routine.h"

namespace Zelvan::Entity::Effects {

void SplashEffect::Awake() {
  _animationStopData = DataHolders::AnimationStopData(true, StopAfter);
  // An authored particle system wins; the component's own object is searched only when none was
  // set.
  if (!ps) ps = GetComponent<Engine::ParticleSystem>();
}

void SplashEffect::Play() {
  if (Engine::ParticleSystem* p = ps.get()) {
    // The second colour keeps the RGB with alpha 0.
    p->SetColors(color, Engine::Color(color.r, color.g, color.b, 0.0f));
    p->Play();
  }
  if (Engine::GameObject* a = anim.get()) a->SetActive(true);
  if (isActiveAndEnabled()) StartCoroutine(StopLater());
}

void SplashEffect::Stop() {
  if (Engine::ParticleSystem* p = ps.get()) p->Stop();
  if (Engine::GameObject* a = anim.get()) a->SetActive(false);
}

Engine::Routine SplashEffect::StopLater() {
  co_await Engine::WaitForSeconds(StopAfter);
  Stop();
}

}  // namespace Zelvan::Entity::Effects
