/*
 * Mirrors a component into one entry of the render world. The component holds the master copy of
 * mesh, materials, property block and flags; setters store there first and then push, so an entry
 * created late by EnsureEntry starts complete. Transform and layer are instead pulled by Sync,
 * which compares them with the last values sent.
 */
#include "engine/render/components/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/components/RenderSystem.h"

namespace Engine {

Renderer::~Renderer() {
  RenderSystem& rs = RenderSystem::Get();
  // The system holds a raw pointer that must not outlive the component.
  if (registered_) rs.RemoveRenderer(this);
  rs.world().DestroyRenderer(id_);
}

// The world entry exists from the first time anyone needs it: Awake for active
// objects, or a call from code on an object that was never active. It draws only
// between OnEnable and OnDisable.
void Renderer::EnsureEntry() {
  RenderWorld& w = RenderSystem::Get().world();
  if (w.IsAlive(id_)) return;
  id_ = w.CreateRenderer(mesh_, std::span<const MaterialPtr>(materials_), transform()->localToWorldMatrix());
  w.SetUserData(id_, reinterpret_cast<uintptr_t>(this));
  // False while the component is not enabled, so the new entry exists without being drawn.
  w.SetEnabled(id_, registered_);
  w.SetCastShadows(id_, castShadows_);
  w.SetPropertyBlock(id_, block_);
  // Recorded so that the next Sync() does not send the same matrix again.
  syncedVersion_ = transform()->version();
  syncedLayer_ = gameObject()->layer();
  w.SetLayer(id_, syncedLayer_);
}

void Renderer::Awake() { EnsureEntry(); }

void Renderer::OnEnable() {
  EnsureEntry();
  registered_ = true;
  RenderSystem::Get().AddRenderer(this);
  RenderSystem::Get().world().SetEnabled(id_, true);
  Sync();
}

void Renderer::OnDisable() {
  registered_ = false;
  RenderSystem::Get().RemoveRenderer(this);
  RenderSystem::Get().world().SetEnabled(id_, false);
}

void Renderer::Sync() {
  uint64_t v = transform()->version();
  int layer = gameObject()->layer();
  if (v == syncedVersion_ && layer == syncedLayer_) return;
  RenderWorld& w = RenderSystem::Get().world();
  if (v != syncedVersion_) w.SetMatrix(id_, transform()->localToWorldMatrix());
  if (layer != syncedLayer_) w.SetLayer(id_, layer);
  syncedVersion_ = v;
  syncedLayer_ = layer;
}

void Renderer::SetMesh(MeshPtr mesh) {
  mesh_ = std::move(mesh);
  EnsureEntry();
  RenderSystem::Get().world().SetMesh(id_, mesh_);
}

void Renderer::PushMaterials() {
  EnsureEntry();
  RenderSystem::Get().world().SetMaterials(id_, materials_);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(material);
  own_.resize(materials_.size(), nullptr);
  // Forgetting the old copy makes the next material() clone the new asset instead of handing out
  // the shared one.
  own_[0] = nullptr;
  PushMaterials();
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  own_.assign(materials_.size(), nullptr);
  PushMaterials();
}

void Renderer::SetSharedMaterialAt(size_t slot, MaterialPtr material) {
  if (slot >= materials_.size()) materials_.resize(slot + 1);
  materials_[slot] = std::move(material);
  own_.resize(materials_.size(), nullptr);
  own_[slot] = nullptr;
  PushMaterials();
}

MaterialPtr Renderer::OwnCopy(size_t slot) {
  own_.resize(materials_.size(), nullptr);
  MaterialPtr& m = materials_[slot];
  // An empty slot stays empty, and a slot that still holds its own copy is returned as it is.
  if (!m || own_[slot] == m.get()) return m;
  m = m->Clone();
  own_[slot] = m.get();
  return m;
}

MaterialPtr Renderer::material() {
  if (materials_.empty()) return nullptr;
  const Material* before = materials_[0].get();
  MaterialPtr m = OwnCopy(0);
  // Clone() runs while the old material is still held, so a new copy has a different address, and
  // only then is the list pushed.
  if (m.get() != before) PushMaterials();
  return m;
}

std::vector<MaterialPtr> Renderer::materials() {
  bool changed = false;
  for (size_t i = 0; i < materials_.size(); ++i) {
    const Material* before = materials_[i].get();
    changed |= OwnCopy(i).get() != before;
  }
  if (changed) PushMaterials();
  return materials_;
}

void Renderer::SetMaterial(MaterialPtr material) {
  SetSharedMaterial(std::move(material));
  // Marking it as owned keeps material() from cloning what the caller passed in.
  own_[0] = materials_[0].get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  block_ = block;
  EnsureEntry();
  RenderSystem::Get().world().SetPropertyBlock(id_, block_);
}

Bounds Renderer::bounds() {
  EnsureEntry();
  // Not waiting for the render phase: callers read bounds right after moving things.
  Sync();
  return RenderSystem::Get().world().GetWorldBounds(id_);
}

bool Renderer::isVisible() const {
  // Headless frames may have skipped culling, so the answer could be stale without this.
  RenderSystem::Get().RefreshVisibilityIfSkipped();
  return RenderSystem::Get().world().IsVisible(id_);
}

void Renderer::SetShadowCasting(bool cast) {
  // Kept here too, since EnsureEntry sends it if the entry does not exist yet.
  castShadows_ = cast;
  RenderSystem::Get().world().SetCastShadows(id_, cast);
}

}  // namespace Engine
