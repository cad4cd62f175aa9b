#pragma once
// Base of the components that put a mesh instance into the render world. The
// component owns one world renderer for its whole life; enabling the component (and
// its object being active) is what makes it draw.
//
// Materials follow the usual engine contract:
//   sharedMaterial(s)  the assets themselves; changing one shows on every renderer
//                      that uses it
//   material()         this renderer's own copy of slot 0, cloned on first access
//                      and reused afterwards (until a shared material replaces it)
//   property block     per-renderer colour overrides that keep the material shared
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderHandles.h"

namespace Engine {

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  // One slot (the list grows to reach it); the others keep theirs.
  void SetSharedMaterialAt(size_t slot, MaterialPtr material);

  // This renderer's own copy of slot 0 (null when it has no material).
  MaterialPtr material();
  // Own copies of every slot.
  std::vector<MaterialPtr> materials();
  // Slot 0 takes `material` as it is (it counts as this renderer's own from then on).
  void SetMaterial(MaterialPtr material);

  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  bool HasPropertyBlock() const { return !block_.IsEmpty(); }

  // World-space axis-aligned bounds, current with the transform even mid-frame.
  Bounds bounds();
  // Seen by the camera at the last render.
  bool isVisible() const;
  bool shadowCasting() const { return castShadows_; }
  void SetShadowCasting(bool cast);

  RendererId rendererId() const { return id_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- RenderSystem side ----
  // Pushes a moved transform or a changed layer to the world. Hot path: two compares
  // when nothing changed.
  void Sync();

 protected:
  Renderer() = default;
  void SetMesh(MeshPtr mesh);
  const MeshPtr& mesh() const { return mesh_; }

 private:
  void EnsureEntry();
  void PushMaterials();

  MeshPtr mesh_;
  std::vector<MaterialPtr> materials_;
  MaterialPtr OwnCopy(size_t slot);

  // Per slot, the copy material()/materials() handed out, so a second call returns
  // the same one rather than cloning again.
  std::vector<const Material*> own_;
  MaterialPropertyBlock block_;
  RendererId id_;
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = -1;
  bool castShadows_ = true;
  bool registered_ = false;
};

}  // namespace Engine
