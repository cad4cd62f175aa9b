#pragma once
// Forward renderer on OpenGL 3.3 core: one shadow-map pass, opaque instanced
// batches, transparent batches back to front, then particles and trails. Needs a
// current GL context (a Window) for its whole life.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace Engine {

class Mesh;
class Texture;

class GlRenderDevice final : public RenderDevice {
 public:
  // Null, with the reason logged, when the context is older than 3.3 or a shader fails.
  // samples > 1 asks for multisampled edges: the scene is drawn into a multisampled
  // target and resolved before it reaches the window. Where the driver offers fewer
  // samples the most it offers are taken; where it offers none (or the target cannot
  // be made) the scene is drawn without, silently.
  static std::unique_ptr<GlRenderDevice> Create(int samples = 0);
  ~GlRenderDevice() override;
  GlRenderDevice(const GlRenderDevice&) = delete;
  GlRenderDevice& operator=(const GlRenderDevice&) = delete;

  void Render(const RenderFrame& frame) override;
  // Draws a tiny frame of every kind of surface, shadow, particle and blit the device
  // knows into the window's back buffer (`target` is the window's viewport), so the
  // driver builds its code for each now rather than in the middle of a frame: a
  // software renderer compiles per state, taking tens of ms each. Leaves no trace:
  // the next frame draws the same and reports only its own stats. Before swapping.
  void WarmUp(const RenderTarget& target);
  const char* Name() const override { return "gl"; }

  // glGetError once per frame, logged. On by default in debug builds.
  void SetErrorChecks(bool on) { checkErrors_ = on; }
  // Errors seen by the checks so far.
  int ErrorCount() const { return errorCount_; }
  size_t CachedMeshCount() const { return meshes_.size(); }
  // Samples per pixel of the scene target in use (known from the first frame on):
  // 0 without multisampling.
  int Samples() const { return samples_; }

 private:
  GlRenderDevice() = default;
  bool Init();
  struct GpuMesh;
  struct GpuTexture;
  GpuMesh* MeshFor(const Mesh& mesh);
  unsigned TextureFor(const Texture* texture);
  void EnsureTargets(const RenderFrame& frame);
  void ShadowPass(const RenderFrame& frame);
  void ClearOnly(const RenderFrame& frame);
  void ClearTarget(const RenderFrame& frame, bool offscreen, unsigned fbo);
  void FinishFrame();
  void DrawBatches(const RenderFrame& frame, std::span<const DrawBatch> batches, bool transparent);
  void DrawDynamic(const RenderFrame& frame);
  void BindInstances(uint32_t firstInstance);
  void UploadInstances(const RenderFrame& frame);
  void SweepCaches();
  void CheckErrors();

  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    uint32_t version = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    uint32_t indexCount = 0;
  };
  struct GpuTexture {
    std::weak_ptr<const Texture> owner;
    uint32_t version = 0;
    unsigned id = 0;
  };
  std::unordered_map<uint32_t, GpuMesh> meshes_;
  std::unordered_map<uint32_t, GpuTexture> textures_;

  // One per GlShaders::MeshVariant; a location is -1 where the variant lacks it.
  struct MeshProgram {
    unsigned id = 0;
    int viewProj = -1, lightViewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, shadowStrength = -1,
        shadowBias = -1, shadowTexel = -1;
  };
  MeshProgram meshPrograms_[6];
  unsigned depthProgram_ = 0, dynamicProgram_ = 0;
  int depthLightViewProj_ = -1;
  struct {
    int viewProj, texture, tint, softDot;
  } dynU_{};

  unsigned instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;  // bytes
  unsigned dynamicVao_ = 0, dynamicVbo_ = 0;
  size_t dynamicCapacity_ = 0;  // bytes
  unsigned whiteTexture_ = 0;

  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  // The multisampled scene target, resolved into sceneFbo_ each frame. The window's
  // own framebuffer stays single-sampled: a blit into a multisampled one is not allowed.
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int requestedSamples_ = 0, samples_ = 0;

  std::vector<uint8_t> uploadScratch_;
  uint64_t frameCount_ = 0;
  int errorCount_ = 0;
#ifdef NDEBUG
  bool checkErrors_ = false;
#else
  bool checkErrors_ = true;
#endif
};

}  // namespace Engine
