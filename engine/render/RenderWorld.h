#pragma once
// The rendering service: a world of renderer instances, one camera, one
// directional light, trails and particle systems, addressed by generational
// handles and free of components (scene components wrap it).
//
// Frame protocol, once per frame on the main thread:
//   world.Update(dt);              // particles and trail ageing, game time
//   world.Render(device, target);  // cull, batch, draw (or count, with the null device)
//   world.BecameVisible() / BecameInvisible()  // read after Render, valid until the next
// Visibility is the camera frustum against each renderer's world bounds, on the
// CPU, so headless runs see exactly the events a windowed run sees.
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderHandles.h"
#include "engine/render/Trail.h"

namespace Engine {

// Perspective camera looking along rotation * +Z. Aspect comes from the target.
struct RenderCamera {
  Vector3 position{0, 1, -10};
  Quaternion rotation;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer
};

struct DirectionalLight {
  Vector3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
  Color color = Color::white();
  float intensity = 1.0f;
};

// One shadow map fitted to the near part of the view, filtered with PCF. Chosen
// over blob shadows because bricks, ramps and characters all need contact shadows
// to read their height above small platforms, and the map needs no ground query.
struct ShadowSettings {
  bool enabled = true;
  int mapSize = 1024;
  float distance = 30.0f;     // shadows drawn up to this far from the camera
  float strength = 0.6f;      // 0 none, 1 black
  float casterReach = 60.0f;  // casters this far towards the light still cast
  float bias = 0.0015f;
};

class RenderWorld {
 public:
  RenderWorld();
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  // ---- Renderer instances: a mesh, one material per sub-mesh, a world matrix.
  RendererId CreateRenderer(MeshPtr mesh, std::span<const MaterialPtr> materials,
                            const Matrix4x4& matrix = Matrix4x4::identity());
  RendererId CreateRenderer(MeshPtr mesh, MaterialPtr material, const Matrix4x4& matrix = Matrix4x4::identity());
  // No-op for a dead handle.
  void DestroyRenderer(RendererId id);
  bool IsAlive(RendererId id) const { return renderers_.Get(id) != nullptr; }
  size_t RendererCount() const { return renderers_.Size(); }

  // Setters on a dead handle log nothing and do nothing; getters return defaults.
  void SetMesh(RendererId id, MeshPtr mesh);
  MeshPtr GetMesh(RendererId id) const;
  // Sub-mesh i draws with materials[i]; sub-meshes without a material are not drawn.
  void SetMaterials(RendererId id, std::span<const MaterialPtr> materials);
  void SetMaterial(RendererId id, int slot, MaterialPtr material);
  MaterialPtr GetMaterial(RendererId id, int slot = 0) const;
  void SetMatrix(RendererId id, const Matrix4x4& matrix);
  Matrix4x4 GetMatrix(RendererId id) const;
  void SetPropertyBlock(RendererId id, const MaterialPropertyBlock& block);
  MaterialPropertyBlock GetPropertyBlock(RendererId id) const;
  void SetEnabled(RendererId id, bool enabled);
  bool IsEnabled(RendererId id) const;
  void SetLayer(RendererId id, int layer);  // 0..31
  int GetLayer(RendererId id) const;
  void SetCastShadows(RendererId id, bool cast);
  // Free for the caller (a component pointer or object id) to find its owner.
  void SetUserData(RendererId id, uint64_t data);
  uint64_t GetUserData(RendererId id) const;
  // Mesh bounds through the world matrix (axis aligned, conservative).
  Bounds GetWorldBounds(RendererId id) const;
  // Seen by the camera at the last Render.
  bool IsVisible(RendererId id) const;

  // Renderers that entered or left the view in the last Render. A renderer that
  // is disabled or moved to a culled layer counts as leaving; one destroyed while
  // visible reports nothing.
  const std::vector<RendererId>& BecameVisible() const { return becameVisible_; }
  const std::vector<RendererId>& BecameInvisible() const { return becameInvisible_; }

  // ---- Camera, light, shadows, output.
  RenderCamera camera;
  DirectionalLight light;
  Color ambientColor{0.45f, 0.47f, 0.52f, 1};
  ShadowSettings shadows;
  // Fraction of the target size the scene is drawn at before scaling up (0.25..1).
  void SetRenderScale(float scale);
  float RenderScale() const { return renderScale_; }

  // Camera helpers for the last target (or a 540x960 one before any Render).
  Matrix4x4 ViewProjection() const;
  // x, y in 0..1 from the bottom-left, z = distance along the view; z < 0 behind.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // Ray from the camera through a viewport point; returns the unit direction.
  Vector3 ViewportPointToRayDirection(Vector2 viewport) const;

  // ---- Trails and particles. Pointers from Get* are valid for this frame only.
  TrailId CreateTrail(const TrailSettings& settings);
  void DestroyTrail(TrailId id);
  Trail* GetTrail(TrailId id) const { return trails_.Get(id); }
  // Lays a trail point at world time (convenience over GetTrail).
  void SetTrailPosition(TrailId id, Vector3 position);

  ParticlesId CreateParticles(const ParticleSettings& settings);
  void DestroyParticles(ParticlesId id);
  ParticleEmitter* GetParticles(ParticlesId id) const { return particles_.Get(id); }

  // ---- Frame.
  // Advances particles and trails by dt seconds of game time.
  void Update(float dt);
  float Time() const { return time_; }
  void Render(RenderDevice& device, const RenderTarget& target);
  // Only the visibility part of Render: IsVisible and the became-visible lists
  // update as Render would update them, nothing is sorted, batched or drawn.
  void UpdateVisibility(const RenderTarget& target);
  // The frame handed to the device last (spans valid until the next Render).
  const RenderFrame& LastFrame() const { return frame_; }

 private:
  struct RendererData {
    MeshPtr mesh;
    uint32_t meshVersion = 0;
    std::vector<MaterialPtr> materials;
    Matrix4x4 matrix;
    MaterialPropertyBlock block;
    Bounds worldBounds;
    uint64_t userData = 0;
    int layer = 0;
    bool enabled = true;
    bool castShadows = true;
    bool castsTwoSided = false;  // an opaque material of it draws both faces
    bool visible = false;
    bool shadowCandidate = false;  // set by the visibility pass for the caster pass
  };
  struct DrawItem {
    int queue;
    uint64_t drawKey;  // Material::DrawKey: colours differ per instance, not per draw
    uint32_t meshId;
    int subMesh;
    float depth;
    uint32_t slot;
    const Mesh* mesh;
    const Material* material;
  };

  RendererData* Data(RendererId id) const { return renderers_.Get(id); }
  static float MaxScale(const Matrix4x4& m);
  void RefreshBounds(RendererData& r);
  Matrix4x4 LightView() const;
  void ComputeShadowMatrix(const Matrix4x4& view, float aspect, const Matrix4x4& lightView, Vector3 receiversLo,
                           Vector3 receiversHi);
  void BuildBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& out, bool shadowPass);
  void AddDynamicDraw(const DynamicDraw& draw);
  void BuildParticles(Vector3 camRight, Vector3 camUp);
  void BuildTrails(Vector3 camPos);
  void PushQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb, Color cc, Color cd, float u0, float u1);

  SlotTable<RendererData, RendererId> renderers_;
  SlotTable<Trail, TrailId> trails_;
  SlotTable<ParticleEmitter, ParticlesId> particles_;
  float time_ = 0;
  float renderScale_ = 1.0f;
  float shadowTexel_ = 0;  // world size of a shadow-map texel, this frame
  // A distant form is drawn where it strays from the full mesh by less than this many
  // pixels (or shadow texels): the picture cannot tell them apart.
  static constexpr float kDistantPixels = 1.0f;
  RenderTarget lastTarget_;

  // Reused every frame; they only grow.
  std::vector<RendererId> becameVisible_, becameInvisible_;
  std::vector<DrawItem> opaqueItems_, transparentItems_, shadowItems_;
  std::vector<InstanceData> instances_;
  std::vector<DrawBatch> opaque_, transparent_, shadowCasters_;
  std::vector<DynamicVertex> dynamicVertices_;
  std::vector<DynamicDraw> dynamicDraws_;
  RenderFrame frame_;
};

}  // namespace Engine
