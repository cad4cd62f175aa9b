/*
 * Builds the obstacles and the capsule characters that the character tests run in. Build places
 * each obstacle through Box, which takes the centre of the box, so every position is worked back
 * from the face or top that matters. SpawnCharacter assembles the controller and the animator
 * before it adds the mover. Its template body lives here, so other files can spawn only the movers
 * instantiated at the end.
 */
#include "tests/game/characters/CharacterStage.h"

#include "engine/anim/components/Animator.h"
#include "engine/physics/components/Collider.h"
#include "game/characters/AnimationController.h"
#include "game/characters/PlayerMovement.h"
#include "game/contracts/GameLayers.h"

namespace TestSupport {

using namespace Engine;

GameObject* CharacterStage::Box(const char* name, Vector3 pos, Vector3 size, Quaternion rot) {
  GameObject* go = GameObject::Create(name);
  go->SetLayer(Zelvan::GameLayers::Ground);
  go->transform()->SetPositionAndRotation(pos, rot);
  auto* c = go->AddComponent<BoxCollider>();
  c->size = size;
  c->Rebuild();
  return go;
}

void CharacterStage::Build() {
  // Centre -0.5 with height 1 puts the top at y = 0.
  Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
  // A plank 10 long tilted up by 30 degrees, its lower end buried at z = 8.
  float len = 10, th = 0.5f, s = std::sin(kRampDegrees * Mathf::Deg2Rad), c = std::cos(kRampDegrees * Mathf::Deg2Rad);
  // The centre is shifted by half the thickness along the plank's normal so that the top face, not
  // the middle, passes through y = 0 at z = 8. With sine 0.5 and cosine 0.866 this gives y = 2.5 -
  // 0.217 = 2.283 and z = 8 + 4.330 + 0.125 = 12.455.
  Vector3 mid{0, len * 0.5f * s - th * 0.5f * c, 8 + len * 0.5f * c + th * 0.5f * s};
  Box("Ramp", mid, {3, th, len}, Quaternion::Euler(-kRampDegrees, 0, 0));
  Box("Wall", {-6.25f, 1.5f, 0}, {0.5f, 3, 20});
  // The tops, 0.2 and 0.5, lie on either side of the 0.3 step offset given to spawned characters.
  Box("LowStep", {6, 0.1f, 1}, {2, 0.2f, 2});
  Box("HighStep", {10, 0.25f, 1}, {2, 0.5f, 2});
}

template <class Mover>
Mover* SpawnCharacter(Vector3 pos, const char* name) {
  GameObject* go = GameObject::Create(name);
  go->SetLayer(Zelvan::GameLayers::Player);
  go->transform()->SetPosition(pos);
  auto* cc = go->AddComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 1.8f;
  // Half the height, so the object's position is at the capsule's feet.
  cc->center = {0, 0.9f, 0};
  cc->stepOffset = 0.3f;
  cc->slopeLimit = 45;
  cc->Rebuild();
  auto* anim = go->AddComponent<Animator>();
  anim->controller = "Animators/Character.json";
  anim->Rebind();
  go->AddComponent<Zelvan::Controllers::Playables::AnimationController>()->SetAnimator(anim);
  Mover* m = go->AddComponent<Mover>();
  m->maxSpeed = 0.1f;
  return m;
}

template ScriptedMover* SpawnCharacter<ScriptedMover>(Vector3, const char*);
template Zelvan::Actions::Movement::PlayerMovement* SpawnCharacter<Zelvan::Actions::Movement::PlayerMovement>(
    Vector3, const char*);

}  // namespace TestSupport
