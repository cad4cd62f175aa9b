#include "game/bricks/BoundHolder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/components/Renderer.h"

namespace Zelvan::Entity::Environment {

namespace {
// World box of a box collider from its authored size: works before the collider
// has joined the physics world (components wake in file order).
Engine::Bounds BoxWorldBounds(const Engine::BoxCollider& box) {
  const Engine::Transform* t = box.transform();
  Engine::Vector3 h = box.size * 0.5f;
  Engine::Bounds b{t->TransformPoint(box.center - h), {}};
  for (int i = 1; i < 8; ++i) {
    Engine::Vector3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    b.Encapsulate(t->TransformPoint(box.center + corner));
  }
  return b;
}
}  // namespace

Engine::Bounds BoundHolder::GenerateBounds() {
  if (auto* r = GetComponent<Engine::Renderer>()) {
    Engine::Bounds b = r->bounds();
    if (b.extents.sqrMagnitude() > 0.0f) return bounds_ = b;
  }
  if (auto* box = GetComponent<Engine::BoxCollider>()) return bounds_ = BoxWorldBounds(*box);
  Engine::Log::Warning(
      Engine::Cat("BoundHolder on '", gameObject()->name(), "' has neither a renderer with a mesh nor a box collider"));
  return bounds_ = Engine::Bounds{transform()->position(), {}};
}

}  // namespace Zelvan::Entity::Environment
