#pragma once
// A small stage built in code for character tests: flat ground, a 30 degree ramp,
// a wall, a low and a high step, all on the "Ground" layer.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/components/CharacterController.h"
#include "game/characters/Movement.h"

namespace TestSupport {

struct CharacterStage {
  static constexpr float kRampDegrees = 30.0f;
  // Ground top at y = 0 over x, z in [-15, 15]; ramp rising along +z from z = 8 at x = 0;
  // wall at x = -6 along z; steps at x = 6 (0.2 high, z 0..2) and x = 10 (0.5 high).
  static void Build();
  static Engine::GameObject* Box(const char* name, Engine::Vector3 pos, Engine::Vector3 size,
                                 Engine::Quaternion rot = Engine::Quaternion::identity());
};

// A mover whose wanted direction a test sets, in place of joystick or AI steering.
class ScriptedMover : public Zelvan::Actions::Movement::CharacterControllerMovementBase {
 public:
  Engine::Vector3 wanted;
  void CalculateMovement() override { MoveTo(wanted); }
};

// A character at pos with a capsule controller, an animator and the given mover.
template <class Mover>
Mover* SpawnCharacter(Engine::Vector3 pos, const char* name = "Character");

}  // namespace TestSupport
