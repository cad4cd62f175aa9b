#pragma once
// Small collision pieces the crossings, step slots and AI share: switching one
// pair's collisions without redundant physics calls, the colliders of one layer
// around a character, and the ladder rung blocker that stops a climb.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Collider;
class Transform;
}  // namespace Engine

namespace Zelvan::Utility {

class CollisionIgnoreSetter {
 public:
  // Sets whether collisions between a and b are ignored, only when that differs
  // from the present state. True when the physics state changed.
  static bool SetCollisionIgnore(Engine::Collider* a, Engine::Collider* b, bool shouldIgnore);
};

class ColliderChecker {
 public:
  static inline const Engine::Vector3 HalfExtends{7.5f, 5.0f, 7.5f};
  // Colliders (triggers included) overlapping the box of HalfExtends around t, on
  // the one layer named layerName. Writes into `out` (cleared first).
  static void GetCollidersAround(const Engine::Transform* t, const std::string& layerName,
                                 std::vector<Engine::Collider*>& out);
};

}  // namespace Zelvan::Utility

// On the blocker collider of a ladder rung: a climber held by the rung stops below
// it; let through, it climbs on.
class LadderBlocker : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Component> ladderCollectiblePlacer;  // the rung slot above it

  void Start() override;
  // The rung holds `other`'s climber: its climb stops at this blocker.
  void TriggerEnter(Engine::Collider* other);
  // The rung lets `other`'s climber through: no stop point.
  void TriggerExit(Engine::Collider* other);
};
