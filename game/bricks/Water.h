#pragma once
// Decorative water: a (Size + 1)^2 vertex grid whose heights follow layered noise
// that drifts every frame. The mesh is rewritten in place: nothing is allocated
// per frame.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace Zelvan::Entity::Environment {

class Water : public Engine::Behaviour {
 public:
  // Authored.
  int Size = 10;
  int octaves = 1;
  float frequency = 1.0f;
  float height = 1.0f;
  float speed = 1.0f;
  float off = 0.0f;  // noise offset, advanced by speed / 100 every frame

  void Awake() override;
  void Update() override;

  // The mesh being drawn (kept here even when the object has no mesh renderer).
  const Engine::MeshPtr& mesh() const { return mesh_; }
  // 2D gradient noise in [0, 1], 0.5 at integer lattice points.
  static float PerlinNoise(float x, float y);

 private:
  void Rebuild();
  Engine::MeshPtr mesh_;
};

}  // namespace Zelvan::Entity::Environment
