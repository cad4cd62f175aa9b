/*
 * Starts legacy clips for crossings and their decoration; a null object or one without an
 * Animation component is passed over, so callers need no check of their own.
 */
#include "game/passables/PassableAnimation.h"

#include "engine/anim/components/Animation.h"
#include "engine/core/GameObject.h"

namespace Zelvan::Entity::Passables {

void PlayAnimationOn(Engine::GameObject* go, bool unlessPlaying) {
  auto* a = go ? go->GetComponent<Engine::Animation>() : nullptr;
  if (a && !(unlessPlaying && a->IsPlaying())) a->Play();
}

void PlayFirstAnimationUnder(Engine::GameObject* go) {
  if (!go) return;
  if (auto* a = go->GetComponentInChildren<Engine::Animation>()) a->Play();
}

}  // namespace Zelvan::Entity::Passables
