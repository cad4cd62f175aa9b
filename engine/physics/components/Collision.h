#pragma once
// What a behaviour is told when its dynamic body first touches something.
#include "engine/core/Math.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 point;
  Vector3 normal;  // towards the receiver
  Vector3 relativeVelocity;
};

}  // namespace Engine
