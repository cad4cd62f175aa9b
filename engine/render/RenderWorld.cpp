/*
 * Holds the scene's renderers, trails and particle systems in slot tables and turns them into a
 * frame for a RenderDevice. Callers change entries through handles, Update advances the clock and
 * the effects, and Render culls, gathers draw items, fits the shadow map, sorts, batches and
 * builds camera-facing geometry before calling the device. The order matters: the shadow box needs
 * the bounds of all visible renderers, batching needs sorted items, and the frame's spans are
 * taken once the buffers have stopped growing. The camera helpers use the target size last given
 * to Render or UpdateVisibility.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderMath.h"
#include "engine/render/Shader.h"

namespace Engine {

RenderWorld::RenderWorld() { camera.rotation = Quaternion::Euler(20, 0, 0); }

// ---- Renderers --------------------------------------------------------------

RendererId RenderWorld::CreateRenderer(MeshPtr mesh, std::span<const MaterialPtr> materials, const Matrix4x4& matrix) {
  RendererId id = renderers_.Add();
  // The entry was added just above, so the lookup cannot come back empty.
  RendererData& r = *renderers_.Get(id);
  r.mesh = std::move(mesh);
  r.materials.assign(materials.begin(), materials.end());
  r.matrix = matrix;
  RefreshBounds(r);
  return id;
}

RendererId RenderWorld::CreateRenderer(MeshPtr mesh, MaterialPtr material, const Matrix4x4& matrix) {
  // The span views the by-value parameter, which outlives the inner call; the other overload
  // copies the pointer into the renderer's own list.
  return CreateRenderer(std::move(mesh), std::span<const MaterialPtr>(&material, 1), matrix);
}

void RenderWorld::DestroyRenderer(RendererId id) { renderers_.Remove(id); }

void RenderWorld::RefreshBounds(RendererData& r) {
  if (r.mesh) {
    // World bounds are cached together with the mesh version they were made from. A later version
    // mismatch tells Render, UpdateVisibility and GetWorldBounds that the mesh has changed since,
    // so whatever alters the mesh or matrix here must refresh both.
    r.worldBounds = RenderMath::TransformBounds(r.matrix, r.mesh->bounds());
    r.meshVersion = r.mesh->Version();
  } else {
    // Without a mesh the bounds shrink to a point at the renderer's origin, so GetWorldBounds
    // still gives a position.
    r.worldBounds = {r.matrix.MultiplyPoint(Vector3::zero()), Vector3::zero()};
    r.meshVersion = 0;
  }
}

void RenderWorld::SetMesh(RendererId id, MeshPtr mesh) {
  // A stale handle makes the setters do nothing and the getters return a default, so callers need
  // not check handles first.
  if (RendererData* r = Data(id)) {
    r->mesh = std::move(mesh);
    RefreshBounds(*r);
  }
}
MeshPtr RenderWorld::GetMesh(RendererId id) const {
  RendererData* r = Data(id);
  return r ? r->mesh : nullptr;
}
void RenderWorld::SetMaterials(RendererId id, std::span<const MaterialPtr> materials) {
  if (RendererData* r = Data(id)) r->materials.assign(materials.begin(), materials.end());
}
void RenderWorld::SetMaterial(RendererId id, int slot, MaterialPtr material) {
  RendererData* r = Data(id);
  if (!r || slot < 0) return;
  // Growing the list leaves null materials in the gap: setting slot 3 on a list of one creates
  // empty slots 1 and 2, which Render skips.
  if (slot >= static_cast<int>(r->materials.size())) r->materials.resize(slot + 1);
  r->materials[slot] = std::move(material);
}
MaterialPtr RenderWorld::GetMaterial(RendererId id, int slot) const {
  RendererData* r = Data(id);
  if (!r || slot < 0 || slot >= static_cast<int>(r->materials.size())) return nullptr;
  return r->materials[slot];
}
void RenderWorld::SetMatrix(RendererId id, const Matrix4x4& matrix) {
  if (RendererData* r = Data(id)) {
    r->matrix = matrix;
    RefreshBounds(*r);
  }
}
Matrix4x4 RenderWorld::GetMatrix(RendererId id) const {
  RendererData* r = Data(id);
  return r ? r->matrix : Matrix4x4::identity();
}
void RenderWorld::SetPropertyBlock(RendererId id, const MaterialPropertyBlock& block) {
  if (RendererData* r = Data(id)) r->block = block;
}
MaterialPropertyBlock RenderWorld::GetPropertyBlock(RendererId id) const {
  RendererData* r = Data(id);
  return r ? r->block : MaterialPropertyBlock{};
}
void RenderWorld::SetEnabled(RendererId id, bool enabled) {
  if (RendererData* r = Data(id)) r->enabled = enabled;
}
bool RenderWorld::IsEnabled(RendererId id) const {
  RendererData* r = Data(id);
  return r && r->enabled;
}
void RenderWorld::SetLayer(RendererId id, int layer) {
  RendererData* r = Data(id);
  if (!r) return;
  // The layer is used as a shift count into the 32-bit culling mask, so values outside 0..31 must
  // never be stored.
  if (layer < 0 || layer > 31) {
    Log::Error(Cat("RenderWorld: layer ", layer, " is outside 0..31, kept ", r->layer));
    return;
  }
  r->layer = layer;
}
int RenderWorld::GetLayer(RendererId id) const {
  RendererData* r = Data(id);
  return r ? r->layer : 0;
}
void RenderWorld::SetCastShadows(RendererId id, bool cast) {
  if (RendererData* r = Data(id)) r->castShadows = cast;
}
void RenderWorld::SetUserData(RendererId id, uint64_t data) {
  if (RendererData* r = Data(id)) r->userData = data;
}
uint64_t RenderWorld::GetUserData(RendererId id) const {
  RendererData* r = Data(id);
  return r ? r->userData : 0;
}
Bounds RenderWorld::GetWorldBounds(RendererId id) const {
  RendererData* r = Data(id);
  if (!r) return {};
  // Being const, this computes fresh bounds for an edited mesh without storing them; the cache is
  // renewed by the next visibility pass.
  if (r->mesh && r->mesh->Version() != r->meshVersion) return RenderMath::TransformBounds(r->matrix, r->mesh->bounds());
  return r->worldBounds;
}
bool RenderWorld::IsVisible(RendererId id) const {
  // Reports the outcome of the last Render or UpdateVisibility, not of the camera as it stands
  // now.
  RendererData* r = Data(id);
  return r && r->visible;
}

void RenderWorld::SetRenderScale(float scale) {
  // Written as a negation so that NaN is rejected as well as zero and negative values.
  if (!(scale > 0)) {
    Log::Error(Cat("RenderWorld: render scale ", scale, " is not positive, kept ", renderScale_));
    return;
  }
  // Positive values outside the range are clamped silently: 2 becomes 1 and 0.1 becomes 0.25.
  renderScale_ = Mathf::Clamp(scale, 0.25f, 1.0f);
}

// ---- Camera helpers ---------------------------------------------------------

Matrix4x4 RenderWorld::ViewProjection() const {
  // Must build the same matrix as Render does, or picking and projected points would drift from
  // the picture. The max keeps the aspect finite before a target size is known.
  float aspect = float(std::max(1, lastTarget_.width)) / float(std::max(1, lastTarget_.height));
  return RenderMath::Perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
         RenderMath::View(camera.position, camera.rotation);
}

Vector3 RenderWorld::WorldToViewportPoint(Vector3 world) const {
  float clip[4];
  RenderMath::Transform4(ViewProjection(), world, clip);
  float w = clip[3];
  // Points in the camera's own plane have w near 0; the substitute keeps the divide finite.
  if (std::fabs(w) < 1e-6f) w = 1e-6f;
  // Maps -1..1 to 0..1 with (0, 0) at the bottom left. The third value is the undivided w, which
  // is the depth along the view axis; it is negative behind the camera, where x and y come out
  // mirrored, so check it before using them.
  return {(clip[0] / w + 1) * 0.5f, (clip[1] / w + 1) * 0.5f, clip[3]};
}

Vector3 RenderWorld::ViewportPointToRayDirection(Vector2 vp) const {
  float aspect = float(std::max(1, lastTarget_.width)) / float(std::max(1, lastTarget_.height));
  float t = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
  // Undoes the projection at view depth 1. The centre (0.5, 0.5) gives (0, 0, 1); with a 90 degree
  // field of view and aspect 0.5, (1, 0.5) gives (0.5, 0, 1).
  Vector3 d{(vp.x * 2 - 1) * t * aspect, (vp.y * 2 - 1) * t, 1.0f};
  return (camera.rotation * d).normalized();
}

// ---- Trails and particles ---------------------------------------------------

TrailId RenderWorld::CreateTrail(const TrailSettings& settings) { return trails_.Add(settings); }
void RenderWorld::DestroyTrail(TrailId id) { trails_.Remove(id); }
void RenderWorld::SetTrailPosition(TrailId id, Vector3 position) {
  // Points are stamped with the world clock, the same one that Update and BuildTrails measure
  // their age by.
  if (Trail* t = trails_.Get(id)) t->SetPosition(position, time_);
}
ParticlesId RenderWorld::CreateParticles(const ParticleSettings& settings) { return particles_.Add(settings); }
void RenderWorld::DestroyParticles(ParticlesId id) { particles_.Remove(id); }

void RenderWorld::Update(float dt) {
  // Negative steps count as zero, so the clock never runs backwards and trail ages cannot shrink.
  if (dt < 0) dt = 0;
  time_ += dt;
  // Capacity counts slots, not live entries, so loops over a table must skip the empty ones, for
  // which At returns null.
  for (size_t i = 0; i < particles_.Capacity(); ++i)
    if (ParticleEmitter* p = particles_.At(i)) p->Simulate(dt);
  for (size_t i = 0; i < trails_.Capacity(); ++i)
    if (Trail* t = trails_.At(i)) t->Update(time_);
}

// ---- Frame ------------------------------------------------------------------

Matrix4x4 RenderWorld::LightView() const {
  Vector3 dir = light.direction.normalized();
  // A unit vector has squared length 1, so anything below one half means the direction could not
  // be normalised; the light then shines straight down.
  if (dir.sqrMagnitude() < 0.5f) dir = Vector3::down();
  // The view sits at the world origin rather than at the camera, so light-space coordinates do not
  // shift as the camera moves. The texel snapping in ComputeShadowMatrix depends on that.
  return RenderMath::View(Vector3::zero(), Quaternion::LookRotation(dir));
}

void RenderWorld::ComputeShadowMatrix(const Matrix4x4& view, float aspect, const Matrix4x4& lightView,
                                      Vector3 receiversLo, Vector3 receiversHi) {
  // Fit the map to the view slice [near, distance] seen from the light, cut down
  // to what is visible (platforms are narrow next to the view). The box size is
  // rounded up to whole units and its corner snapped to whole texels, so while
  // the camera follows a runner the texel grid stays put and edges do not crawl.
  float n = camera.nearClip, d = std::max(n + 0.01f, std::min(camera.farClip, shadows.distance));
  float t = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 camToWorld = RenderMath::Inverse(view);
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (float z : {n, d})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        // At view depth z the frustum's half height is z * t and its half width is that times
        // aspect, which gives the eight corners of the slice.
        Vector3 corner = camToWorld.MultiplyPoint({sx * z * t * aspect, sy * z * t, z});
        Vector3 l = lightView.MultiplyPoint(corner);
        lo = Vector3::Min(lo, l);
        hi = Vector3::Max(hi, l);
      }
  // With no visible receiver the limits keep their inverted start values of 1e30 and -1e30, and
  // the whole slice is used.
  if (receiversLo.x <= receiversHi.x) {
    Vector3 clo = Vector3::Max(lo, receiversLo), chi = Vector3::Min(hi, receiversHi);
    // The cut is taken only if the overlap has volume on all three axes; otherwise the box could
    // collapse or turn inside out.
    if (clo.x < chi.x && clo.y < chi.y && clo.z < chi.z) {
      lo = clo;
      hi = chi;
    }
  }
  // One size serves both axes, so texels are square. A 12.3 by 7 area becomes 13 by 13, and the
  // size stays the same until the extent passes a whole unit.
  float size = std::max(1.0f, std::ceil(std::max(hi.x - lo.x, hi.y - lo.y)));
  float texel = size / float(std::max(16, shadows.mapSize));
  // Kept for Render, which compares a mesh's simplification error with it when choosing the form
  // that casts the shadow.
  shadowTexel_ = texel;
  Vector3 mid = (lo + hi) * 0.5f;
  float x0 = std::floor((mid.x - size * 0.5f) / texel) * texel;
  float y0 = std::floor((mid.y - size * 0.5f) / texel) * texel;
  // The light looks along +Z, so lowering the near side by casterReach takes in casters between
  // the light and the visible area that lie outside the view themselves.
  Matrix4x4 proj = RenderMath::Orthographic(x0, x0 + size, y0, y0 + size, lo.z - shadows.casterReach, hi.z + 0.5f);
  frame_.lightViewProjection = proj * lightView;
}

// The largest stretch a world matrix gives any axis.
float RenderWorld::MaxScale(const Matrix4x4& m) {
  // Each sum is the squared length of one matrix column, the image of a local axis. Scales of 2, 1
  // and 3 give 4, 1 and 9, hence 3; a single root is taken at the end.
  float sx = m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2];
  float sy = m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6];
  float sz = m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10];
  return std::sqrt(std::max({sx, sy, sz}));
}

void RenderWorld::BuildBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& out, bool shadowPass) {
  // Compares each item with the last batch alone, so the result depends on the sort before it:
  // equal items that are not neighbours get separate draws. All three passes append to the one
  // instances_ buffer, and a batch refers to its run by first index and count.
  for (const DrawItem& it : items) {
    const RendererData& r = *renderers_.At(it.slot);
    // One draw for a run of the same mesh in materials that differ only in colour:
    // the first material of the run stands for the rest, each instance keeps its own.
    bool same = !out.empty() && out.back().mesh == it.mesh && out.back().subMesh == it.subMesh &&
                (shadowPass ? out.back().cullBackFaces == (it.drawKey == 0)
                            : out.back().material == it.material ||
                                  (out.back().material && it.material && out.back().material->DrawKey() == it.drawKey));
    // In the shadow pass drawKey is a flag, 1 for a caster with a two-sided material, which turns
    // back-face culling off for its batch.
    if (!same)
      out.push_back({it.mesh, it.subMesh, it.material, static_cast<uint32_t>(instances_.size()), 0,
                     !shadowPass || it.drawKey == 0});
    InstanceData& inst = instances_.emplace_back();
    std::memcpy(inst.model, r.matrix.m, sizeof inst.model);
    // Shadow items carry no material, so the colour lookup below must not run for them. In the
    // other passes a colour in the renderer's property block wins over the material's.
    if (shadowPass) inst.color = Color::white();
    else
      inst.color = r.block.HasColor(Shader::BaseColorId) ? r.block.GetColor(Shader::BaseColorId) : it.material->color();
    ++out.back().instanceCount;
  }
}

void RenderWorld::PushQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb, Color cc, Color cd, float u0,
                           float u1) {
  // a-b at u0 (v 0 and 1), d-c at u1; two triangles.
  DynamicVertex va{a, ca, {u0, 0}}, vb{b, cb, {u0, 1}}, vc{c, cc, {u1, 1}}, vd{d, cd, {u1, 0}};
  // The triangles are a-b-c and a-c-d, so the corners must be passed in order around the quad.
  dynamicVertices_.push_back(va);
  dynamicVertices_.push_back(vb);
  dynamicVertices_.push_back(vc);
  dynamicVertices_.push_back(va);
  dynamicVertices_.push_back(vc);
  dynamicVertices_.push_back(vd);
}

// Consecutive systems with the same look share one draw.
void RenderWorld::AddDynamicDraw(const DynamicDraw& draw) {
  if (draw.vertexCount == 0) return;
  if (!dynamicDraws_.empty()) {
    DynamicDraw& last = dynamicDraws_.back();
    // Merging also requires the vertex ranges to touch, because a draw can describe just one
    // contiguous range.
    if (last.material == draw.material && last.softDot == draw.softDot &&
        last.firstVertex + last.vertexCount == draw.firstVertex) {
      last.vertexCount += draw.vertexCount;
      return;
    }
  }
  dynamicDraws_.push_back(draw);
}

void RenderWorld::BuildParticles(Vector3 right, Vector3 up) {
  for (size_t i = 0; i < particles_.Capacity(); ++i) {
    const ParticleEmitter* e = particles_.At(i);
    if (!e || e->ParticleCount() == 0) continue;
    const Material* mat = e->settings().material.get();
    DynamicDraw draw{mat, static_cast<uint32_t>(dynamicVertices_.size()), 0, !mat || !mat->mainTexture};
    for (const Particle& p : e->Particles()) {
      // Half the size, because the quad reaches this far from the particle's centre in each
      // direction: size 0.2 gives an offset of 0.1.
      float h = e->SizeOf(p) * 0.5f;
      Color c = e->ColorOf(p);
      Vector3 r = right * h, u = up * h;
      PushQuad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, c, c, c, c, 0, 1);
    }
    // The count is taken from how far the buffer has grown, so nothing else may append vertices
    // between opening the draw and this line.
    draw.vertexCount = static_cast<uint32_t>(dynamicVertices_.size()) - draw.firstVertex;
    AddDynamicDraw(draw);
  }
}

void RenderWorld::BuildTrails(Vector3 camPos) {
  for (size_t ti = 0; ti < trails_.Capacity(); ++ti) {
    const Trail* t = trails_.At(ti);
    if (!t) continue;
    int n = t->PointCount();
    // The live head extends the strip past the last stored point. It is left out when it coincides
    // with that point, which would add a segment of no length.
    bool head = t->HasHead() && n > 0 && t->Head() != t->Point(n - 1).position;
    int total = n + (head ? 1 : 0);
    // A strip needs two points; this also keeps total - 1 from being zero in the division for u.
    if (total < 2) continue;
    const TrailSettings& s = t->settings();
    auto pointAt = [&](int i) { return i < n ? t->Point(i).position : t->Head(); };
    auto ageAt = [&](int i) {
      return i < n ? Mathf::Clamp01((time_ - t->Point(i).time) / std::max(1e-4f, s.time)) : 0.0f;
    };
    DynamicDraw draw{s.material.get(), static_cast<uint32_t>(dynamicVertices_.size()), 0, false};
    Vector3 prevSide, prevPos;
    Color prevColor;
    float prevU = 0;
    Vector3 lastSide = Vector3::up();
    for (int i = 0; i < total; ++i) {
      Vector3 p = pointAt(i);
      // Uses the neighbours on both sides for a smooth direction; at the two ends the clamped
      // index leaves a one-sided difference.
      Vector3 tangent = pointAt(std::min(total - 1, i + 1)) - pointAt(std::max(0, i - 1));
      Vector3 side = Vector3::Cross(tangent, camPos - p).normalized();
      // A segment seen end-on, or two equal points, gives no usable cross product, so the previous
      // direction is reused to avoid pinching the ribbon to nothing.
      if (side.sqrMagnitude() < 0.5f) side = lastSide;
      // Saved before the width is applied, so that the fallback stays a unit vector.
      lastSide = side;
      float age = ageAt(i);
      // Half the width to each side. Age 0 gives startWidth and age 1 endWidth, so the fresh end
      // of the trail has the start width and colour.
      side = side * (Mathf::Lerp(s.startWidth, s.endWidth, age) * 0.5f);
      Color c = Color::Lerp(s.startColor, s.endColor, age);
      float u = float(i) / float(total - 1);
      if (i > 0)
        PushQuad(prevPos - prevSide, prevPos + prevSide, p + side, p - side, prevColor, prevColor, c, c, prevU, u);
      prevSide = side;
      prevPos = p;
      prevColor = c;
      prevU = u;
    }
    draw.vertexCount = static_cast<uint32_t>(dynamicVertices_.size()) - draw.firstVertex;
    AddDynamicDraw(draw);
  }
}

// Does Render's culling step without building or drawing a frame. Both replace the change lists
// and compare against the same stored flag, so a change found by one is not reported again by the
// other.
void RenderWorld::UpdateVisibility(const RenderTarget& target) {
  lastTarget_ = target;
  lastTarget_.width = std::max(1, target.width);
  lastTarget_.height = std::max(1, target.height);
  becameVisible_.clear();
  becameInvisible_.clear();
  RenderMath::Frustum frustum = RenderMath::Frustum::FromMatrix(ViewProjection());
  for (size_t slot = 0; slot < renderers_.Capacity(); ++slot) {
    RendererData* r = renderers_.At(slot);
    if (!r) continue;
    if (r->mesh && r->mesh->Version() != r->meshVersion) RefreshBounds(*r);
    bool drawable = r->enabled && r->mesh && ((camera.cullingMask >> r->layer) & 1u);
    bool visible = drawable && frustum.Intersects(r->worldBounds);
    // Only changes are listed, and the comparison needs the old flag, so it has to come before the
    // assignment below.
    if (visible != r->visible) (visible ? becameVisible_ : becameInvisible_).push_back(renderers_.IdAt(slot));
    r->visible = visible;
  }
}

void RenderWorld::Render(RenderDevice& device, const RenderTarget& target) {
  lastTarget_ = target;
  lastTarget_.width = std::max(1, target.width);
  lastTarget_.height = std::max(1, target.height);
  becameVisible_.clear();
  becameInvisible_.clear();
  // Clearing keeps the vectors' capacity, which lets later frames reuse the memory. It also ends
  // the life of the spans handed out with the previous frame.
  opaqueItems_.clear();
  transparentItems_.clear();
  shadowItems_.clear();
  instances_.clear();
  opaque_.clear();
  transparent_.clear();
  shadowCasters_.clear();
  dynamicVertices_.clear();
  dynamicDraws_.clear();

  float aspect = float(lastTarget_.width) / float(lastTarget_.height);
  Matrix4x4 view = RenderMath::View(camera.position, camera.rotation);
  Matrix4x4 proj = RenderMath::Perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip);
  Matrix4x4 vp = proj * view;
  RenderMath::Frustum frustum = RenderMath::Frustum::FromMatrix(vp);
  bool shadowsOn = shadows.enabled && light.intensity > 0 && shadows.strength > 0;
  Matrix4x4 lightView = LightView();
  Vector3 receiversLo{1e30f, 1e30f, 1e30f}, receiversHi{-1e30f, -1e30f, -1e30f};
  Vector3 camForward = camera.rotation * Vector3::forward();
  // Scene-target pixels per world unit at depth 1, for choosing a mesh's distant form.
  float pixelsAtUnitDepth = float(lastTarget_.height) * renderScale_ /
                            (2.0f * std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f));

  // Hot path: one pass over every renderer; no allocation once the lists have grown.
  for (size_t slot = 0; slot < renderers_.Capacity(); ++slot) {
    RendererData* r = renderers_.At(slot);
    if (!r) continue;
    if (r->mesh && r->mesh->Version() != r->meshVersion) RefreshBounds(*r);
    bool drawable = r->enabled && r->mesh && ((camera.cullingMask >> r->layer) & 1u);
    bool visible = drawable && frustum.Intersects(r->worldBounds);
    if (visible != r->visible) (visible ? becameVisible_ : becameInvisible_).push_back(renderers_.IdAt(slot));
    r->visible = visible;
    // Reset before the early exit below, so a renderer that has been disabled or masked out does
    // not keep casting with last frame's flag.
    r->shadowCandidate = false;
    if (!drawable) continue;
    const Mesh* mesh = r->mesh.get();
    float depth = Vector3::Dot(r->worldBounds.center - camera.position, camForward);
    if (const Mesh* coarse = mesh->DistantForm(); coarse && visible) {
      // Judged at the nearest point the bounds could reach, not at the centre, so a large object
      // does not switch while part of it is close.
      float nearest = depth - r->worldBounds.extents.magnitude();
      if (nearest > camera.nearClip &&
          mesh->DistantError() * MaxScale(r->matrix) * pixelsAtUnitDepth < kDistantPixels * nearest)
        mesh = coarse;
    }
    // Sub-meshes without a material slot and slots without a sub-mesh are both ignored.
    int subs = std::min(mesh->SubMeshCount(), static_cast<int>(r->materials.size()));
    bool anyOpaque = false;
    r->castsTwoSided = false;
    for (int s = 0; s < subs; ++s) {
      const Material* mat = r->materials[s].get();
      if (!mat) continue;
      bool transparent = mat->IsTransparent();
      anyOpaque |= !transparent;
      r->castsTwoSided |= !transparent && !mat->cullBackFaces;
      // The flags above are gathered for renderers outside the view too, since they may still
      // throw a shadow into it.
      if (!visible) continue;
      DrawItem item{mat->RenderQueue(), mat->DrawKey(), mesh->Id(), s, depth, static_cast<uint32_t>(slot), mesh, mat};
      (transparent ? transparentItems_ : opaqueItems_).push_back(item);
    }
    r->shadowCandidate = shadowsOn && r->castShadows && anyOpaque;
    if (shadowsOn && visible) {
      Bounds lb = RenderMath::TransformBounds(lightView, r->worldBounds);
      receiversLo = Vector3::Min(receiversLo, lb.min());
      receiversHi = Vector3::Max(receiversHi, lb.max());
    }
  }

  // Casters are culled to the light's box, which needs every visible receiver first.
  if (shadowsOn) {
    ComputeShadowMatrix(view, aspect, lightView, receiversLo, receiversHi);
    RenderMath::Frustum shadowFrustum = RenderMath::Frustum::FromMatrix(frame_.lightViewProjection);
    for (size_t slot = 0; slot < renderers_.Capacity(); ++slot) {
      RendererData* r = renderers_.At(slot);
      if (!r || !r->shadowCandidate || !shadowFrustum.Intersects(r->worldBounds)) continue;
      const Mesh* mesh = r->mesh.get();
      // Here the error is measured against shadow texels rather than screen pixels, so a caster
      // may use its coarse form while the view draws the full one.
      if (const Mesh* coarse = mesh->DistantForm();
          coarse && mesh->DistantError() * MaxScale(r->matrix) < kDistantPixels * shadowTexel_)
        mesh = coarse;
      // The draw key says only whether the caster's back faces must be drawn too.
      shadowItems_.push_back({0, r->castsTwoSided ? 1u : 0u, mesh->Id(), -1, 0, static_cast<uint32_t>(slot), mesh, nullptr});
    }
  }

  // Sorting by state puts items that BuildBatches can merge next to each other. The slot settles
  // ties, because std::sort does not keep the order of equal items and the result should not vary
  // between frames.
  std::sort(opaqueItems_.begin(), opaqueItems_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.drawKey != b.drawKey) return a.drawKey < b.drawKey;
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    return a.slot < b.slot;
  });
  std::sort(transparentItems_.begin(), transparentItems_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Farther items come first so that nearer ones blend over them. Depth outranks the draw key,
    // so transparent items merge just where depth order happens to place them side by side.
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.slot < b.slot;
  });
  std::sort(shadowItems_.begin(), shadowItems_.end(), [](const DrawItem& a, const DrawItem& b) {
    // Groups by mesh, then by the two-sided flag, the two things that split a shadow batch.
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    return a.drawKey != b.drawKey ? a.drawKey < b.drawKey : a.slot < b.slot;
  });
  BuildBatches(opaqueItems_, opaque_, false);
  BuildBatches(transparentItems_, transparent_, false);
  BuildBatches(shadowItems_, shadowCasters_, true);
  BuildParticles(camera.rotation * Vector3::right(), camera.rotation * Vector3::up());
  BuildTrails(camera.position);

  frame_.target = lastTarget_;
  frame_.renderScale = renderScale_;
  frame_.clearColor = camera.clearColor;
  frame_.view = view;
  frame_.projection = proj;
  frame_.viewProjection = vp;
  frame_.cameraPosition = camera.position;
  Vector3 ld = light.direction.normalized();
  // The same fallback as in LightView, so shading and the shadow map agree on the light's
  // direction.
  frame_.lightDirection = ld.sqrMagnitude() > 0.5f ? ld : Vector3::down();
  frame_.lightColor = light.color;
  frame_.lightIntensity = light.intensity;
  frame_.ambientColor = ambientColor;
  frame_.shadows = shadowsOn;
  // The same lower limit as in ComputeShadowMatrix; if the two differed, the texel size used for
  // snapping would not match the map.
  frame_.shadowMapSize = std::max(16, shadows.mapSize);
  frame_.shadowStrength = Mathf::Clamp01(shadows.strength);
  frame_.shadowBias = shadows.bias;
  // The spans are set after all building is done, because a vector that grows may move its storage
  // and leave an earlier span dangling.
  frame_.instances = instances_;
  frame_.opaque = opaque_;
  frame_.transparent = transparent_;
  frame_.shadowCasters = shadowCasters_;
  frame_.dynamicVertices = dynamicVertices_;
  frame_.dynamicDraws = dynamicDraws_;
  device.Render(frame_);
}

}  // namespace Engine
