#pragma once
// Marks the parent of a group of obstacle meshes. When created, every child without
// a collider gets an invisible copy of itself, 2.7 times deeper, that collides on
// the "Obstacle" layer. The arena removes whole groups in the levels that run
// without obstacles.
#include "engine/core/Component.h"

class GenericObstacle : public Engine::Behaviour {
 public:
  static constexpr float DepthScale = 2.7f;
  void Awake() override;
};
