/*
 * Gives obstacle meshes collision without authored colliders. Awake clones each child that has
 * none, stretches the clone, moves it to the obstacle layer, builds a mesh collider from its mesh
 * and then strips its renderers, so the original is what shows and the clone is what collides.
 */
#include "game/passables/GenericObstacle.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/components/MeshRenderer.h"

namespace {
bool HasColliderBelow(Engine::GameObject* go) {
  std::vector<Engine::Collider*> found;
  go->GetComponentsInChildren(found, true);
  return !found.empty();
}
}  // namespace

void GenericObstacle::Awake() {
  int obstacleLayer = Engine::LayerMask::NameToLayer("Obstacle");
  std::vector<Engine::Transform*> children = transform()->children();  // copies are added below
  for (Engine::Transform* child : children) {
    Engine::GameObject* go = child->gameObject();
    // Inactive objects count too, so a collider that is switched off still keeps the child from
    // getting a copy.
    if (HasColliderBelow(go)) continue;
    go->SetLayer(0);
    Engine::GameObject* copy = Engine::Runtime::Instantiate(go, child);
    copy->transform()->SetLocalPosition(Engine::Vector3::zero());
    copy->transform()->SetLocalRotation(Engine::Quaternion::identity());
    // Scaling works from the pivot along local z: a mesh reaching from -1 to 1 collides from -2.7
    // to 2.7.
    copy->transform()->SetLocalScale({1, 1, DepthScale});
    if (obstacleLayer >= 0) copy->SetLayer(obstacleLayer);
    auto* own = copy->GetComponent<Engine::MeshRenderer>();
    // The mesh is reached through the renderer, so this has to come before the renderers are
    // destroyed.
    if (own && own->sharedMesh()) {
      auto* collider = copy->AddComponent<Engine::MeshCollider>();
      collider->vertices = own->sharedMesh()->positions;
      collider->triangles.assign(own->sharedMesh()->indices.begin(), own->sharedMesh()->indices.end());
      collider->Rebuild();
    }
    // Every renderer of the copy goes, nested ones included, so nothing shows twice.
    std::vector<Engine::Renderer*> renderers;
    copy->GetComponentsInChildren(renderers, true);
    for (Engine::Renderer* r : renderers) Engine::Runtime::DestroyImmediate(r);
  }
}
