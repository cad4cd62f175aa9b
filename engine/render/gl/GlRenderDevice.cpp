/*
 * Draws one RenderFrame per call with OpenGL 3.3. Create() checks the context and Init() builds
 * the programs, after which Render() sizes the targets, streams the instance data, fills the
 * shadow map if the frame has shadows and draws opaque, transparent and dynamic geometry in that
 * order. Drawing goes straight to the window or through an offscreen target that is resolved and
 * scaled into it. Meshes and textures are uploaded on first use, cached by id and version, and
 * freed once their owners are gone. The passes share the state of one GL context, so their order
 * matters.
 */
#include "engine/render/gl/GlRenderDevice.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaders.h"

namespace Engine {

namespace {

// One mesh vertex as uploaded: 32 bytes, with position at 0, normal at 12 and uv at 24. MeshFor()
// gives these offsets to GL as literals, so a change here must be repeated there.
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
};

GLuint Compile(GLenum type, const char* defines, const char* source, const char* what) {
  GLuint s = glCreateShader(type);
  // GLSL wants #version before anything else, so it leads; the defines then select the variant for
  // the source that follows.
  const char* parts[] = {GlShaders::Version, defines, source};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(Cat("GL: ", what, " shader does not compile: ", log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Both stages are compiled before either result is tested, so one run logs the errors of both.
// Returns 0 on failure, with nothing left allocated.
GLuint Link(const char* vs, const char* fs, const char* what, const char* defines = "") {
  GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, what), f = Compile(GL_FRAGMENT_SHADER, defines, fs, what);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader attached to a program is only marked for deletion here; GL frees it together with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(Cat("GL: ", what, " program does not link: ", log));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// GL_FALSE means no transpose: m.m must already be in column-major order.
void SetMatrix(GLint loc, const Matrix4x4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.m); }

// Transparent surfaces are lit but receive no shadow. Without a texture there is
// nothing to sample: white would change nothing but the cost.
int VariantFor(const Material& material, bool shadows) {
  // Each textured variant sits right after its untextured one, so adding 1 selects it: a textured
  // lit material with shadows gives MeshLitShadowed + 1.
  int textured = material.mainTexture ? 1 : 0;
  switch (material.kind()) {
    case ShaderKind::Unlit: return GlShaders::MeshUnlit + textured;
    case ShaderKind::Lit: return (shadows ? GlShaders::MeshLitShadowed : GlShaders::MeshLit) + textured;
    default: return GlShaders::MeshLit + textured;
  }
}

const char* ErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL error";
  }
}

// 64 bytes of model matrix and 16 of colour, the split that BindInstances() points the attributes
// at.
constexpr int kInstanceStride = sizeof(InstanceData);
static_assert(sizeof(InstanceData) == 80, "instance layout is streamed as 20 floats");

}  // namespace

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(int samples) {
  // epoxy packs the version as 10 * major + minor, so 3.3 is 33 and a context reported as 32 is
  // logged as 3.2.
  int version = epoxy_gl_version();
  if (version < 33) {
    Log::Error(Cat("GL: context version ", version / 10, ".", version % 10, " is older than 3.3"));
    return nullptr;
  }
  std::unique_ptr<GlRenderDevice> d(new GlRenderDevice());
  if (samples > 1) {
    int maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 on a driver that allows 4 gives 4. A limit of 1 would not smooth anything and
    // becomes 0, which means no multisampling from here on.
    d->requestedSamples_ = std::min(samples, maxSamples);
    if (d->requestedSamples_ < 2) d->requestedSamples_ = 0;
  }
  // On failure d goes out of scope, and the destructor releases what Init() had made so far.
  if (!d->Init()) return nullptr;
  Log::Info(Cat("GL: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ",
                reinterpret_cast<const char*>(glGetString(GL_VERSION))));
  return d;
}

bool GlRenderDevice::Init() {
  static const char* const kVariantNames[GlShaders::MeshVariantCount] = {
      "unlit mesh", "textured unlit mesh", "lit mesh", "textured lit mesh", "shadowed mesh", "textured shadowed mesh"};
  static_assert(sizeof(meshPrograms_) / sizeof(meshPrograms_[0]) == GlShaders::MeshVariantCount);
  for (int v = 0; v < GlShaders::MeshVariantCount; ++v) {
    MeshProgram& m = meshPrograms_[v];
    m.id = Link(GlShaders::MeshVertex, GlShaders::MeshFragment, kVariantNames[v], GlShaders::MeshVariantDefines[v]);
    if (!m.id) return false;
  }
  depthProgram_ = Link(GlShaders::DepthVertex, GlShaders::DepthFragment, "depth");
  dynamicProgram_ = Link(GlShaders::DynamicVertex, GlShaders::DynamicFragment, "particle");
  if (!depthProgram_ || !dynamicProgram_) return false;

  // -1 for what a variant does not have: glUniform ignores it.
  auto u = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  for (MeshProgram& m : meshPrograms_) {
    m.viewProj = u(m.id, "uViewProj");
    m.lightViewProj = u(m.id, "uLightViewProj");
    m.lightDir = u(m.id, "uLightDir");
    m.lightColor = u(m.id, "uLightColor");
    m.ambient = u(m.id, "uAmbient");
    m.shadowStrength = u(m.id, "uShadowStrength");
    m.shadowBias = u(m.id, "uShadowBias");
    m.shadowTexel = u(m.id, "uShadowTexel");
    // Sampler uniforms belong to the program and need it current. Units 0 and 1 are the ones
    // DrawBatches() and Render() bind the surface texture and the shadow map to; they do not
    // change, so setting them once is enough.
    glUseProgram(m.id);
    glUniform1i(u(m.id, "uTexture"), 0);
    glUniform1i(u(m.id, "uShadowMap"), 1);
  }
  depthLightViewProj_ = u(depthProgram_, "uLightViewProj");
  dynU_ = {u(dynamicProgram_, "uViewProj"), u(dynamicProgram_, "uTexture"), u(dynamicProgram_, "uTint"),
           u(dynamicProgram_, "uSoftDot")};
  glUseProgram(dynamicProgram_);
  glUniform1i(dynU_.texture, 0);
  glUseProgram(0);

  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  // The VAO remembers which buffer each attribute reads. DrawDynamic() can therefore give
  // dynamicVbo_ new storage each frame without setting the pointers again, because the buffer name
  // stays the same.
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
  glBindVertexArray(0);

  // A single opaque white texel for draws without a texture: TextureFor(nullptr) returns it, so
  // the dynamic program has something to sample.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minification filter wants mipmaps, and without them the texture would count as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

GlRenderDevice::~GlRenderDevice() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &dynamicVbo_);
  glDeleteVertexArrays(1, &dynamicVao_);
  glDeleteTextures(1, &whiteTexture_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  for (MeshProgram& m : meshPrograms_) glDeleteProgram(m.id);
  glDeleteProgram(depthProgram_);
  glDeleteProgram(dynamicProgram_);
}

// ---- Resources --------------------------------------------------------------

GlRenderDevice::GpuMesh* GlRenderDevice::MeshFor(const Mesh& mesh) {
  // The entry is found or created in one lookup. A matching version returns at once; otherwise a
  // new entry gets its GL objects first, and both a new and a changed mesh go through the same
  // upload.
  auto [it, inserted] = meshes_.try_emplace(mesh.Id());
  GpuMesh& g = it->second;
  if (!inserted && g.version == mesh.Version()) return &g;
  if (inserted) {
    // A weak reference: the cache must not keep the mesh alive, and SweepCaches() uses its expiry
    // to free the GL objects.
    g.owner = mesh.weak_from_this();
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(24));
    // The index buffer binding is part of the VAO state, so it has to be made while g.vao is
    // bound; drawing later needs only the VAO.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Instance attributes: pointed at the shared instance buffer per batch.
    for (int i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
  }
  // Upload (first use, or the mesh changed).
  uploadScratch_.resize(mesh.positions.size() * sizeof(GpuVertex));
  auto* out = reinterpret_cast<GpuVertex*>(uploadScratch_.data());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vector3 p = mesh.positions[i];
    // Normals and uvs may be shorter than positions; the remaining vertices get an up normal and a
    // default uv.
    Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
    Vector2 t = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{};
    out[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}};
  }
  // Binding the VAO brings g.ibo back as the element buffer. Without it the index upload below
  // would have no buffer of this mesh to go to.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploadScratch_.size()), uploadScratch_.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = static_cast<uint32_t>(mesh.indices.size());
  g.version = mesh.Version();
  return &g;
}

unsigned GlRenderDevice::TextureFor(const Texture* texture) {
  if (!texture) return whiteTexture_;
  auto [it, inserted] = textures_.try_emplace(texture->Id());
  GpuTexture& g = it->second;
  if (!inserted && g.version == texture->Version()) return g.id;
  if (inserted) {
    g.owner = texture->weak_from_this();
    glGenTextures(1, &g.id);
  }
  // Image rows are top first; GL wants the bottom row first so uv (0,0) is bottom-left.
  int w = texture->width(), h = texture->height();
  size_t row = size_t(w) * 4;
  uploadScratch_.resize(row * h);
  // Row y goes to row h - 1 - y: with h = 4 the first image row lands in row 3 and the last in row
  // 0.
  for (int y = 0; y < h; ++y) std::memcpy(&uploadScratch_[row * (h - 1 - y)], &texture->pixels()[row * y], row);
  // Binds on whatever unit is active, so callers select unit 0 first; otherwise an upload could
  // displace the shadow map on unit 1.
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploadScratch_.data());
  bool linear = texture->filterMode == FilterMode::Bilinear;
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  GLint wrap = texture->wrapMode == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  g.version = texture->Version();
  return g.id;
}

void GlRenderDevice::SweepCaches() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // An expired owner means no mesh object can ask for this entry again. erase() returns the next
    // entry, so the iterator is advanced by hand only in the other branch.
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderDevice::EnsureTargets(const RenderFrame& frame) {
  if (frame.shadows && shadowSize_ != frame.shadowMapSize) {
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    shadowSize_ = frame.shadowMapSize;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With a compare mode, sampling returns the result of a depth test and not the depth itself,
    // as a sampler2DShadow expects. Linear filtering can then blend neighbouring results into
    // softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so colour output and reading are turned off; GL 3.3 can
    // report the framebuffer incomplete otherwise.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("GL: shadow framebuffer incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // An offscreen scene target when the scene is drawn smaller than the window or
  // multisampled; the window's viewport otherwise.
  bool offscreen = frame.renderScale < 1.0f || requestedSamples_ > 1;
  if (!offscreen) return;
  // A scale above 1 counts as 1. At 0.75 a 1080 x 1920 target gives 810 x 1440; adding 0.5 rounds
  // to the nearest pixel, and max keeps a tiny target from reaching zero.
  float scale = std::min(1.0f, frame.renderScale);
  int w = std::max(1, int(frame.target.width * scale + 0.5f));
  int h = std::max(1, int(frame.target.height * scale + 0.5f));
  if (w == sceneWidth_ && h == sceneHeight_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  sceneWidth_ = w;
  sceneHeight_ = h;
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GL: scene framebuffer incomplete");

  // Stays 0 unless the multisampled framebuffer below proves complete. Render() goes by samples_,
  // the count that works, and not by requestedSamples_.
  samples_ = 0;
  if (requestedSamples_ > 1) {
    if (!msFbo_) {
      glGenFramebuffers(1, &msFbo_);
      glGenRenderbuffers(1, &msColor_);
      glGenRenderbuffers(1, &msDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, requestedSamples_, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, requestedSamples_, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      samples_ = requestedSamples_;
    } else {
      // The driver took the request but cannot render to it: draw without, for good.
      Log::Info(Cat("GL: no ", requestedSamples_, "x multisampled scene target; edges stay aliased"));
      requestedSamples_ = 0;
    }
    glGetError();  // a refused storage request is not an error of the frame
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- Drawing ----------------------------------------------------------------

void GlRenderDevice::UploadInstances(const RenderFrame& frame) {
  size_t bytes = frame.instances.size_bytes();
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (bytes > instanceCapacity_) {
    // Growth at least doubles the buffer, so reallocations become rare. With room for 100
    // instances (8000 bytes), 101 need 8080 and the buffer goes to 16000.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  } else if (bytes > 0) {
    // Orphan so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());
}

// The mesh's VAO must be bound; re-points attributes 3-7 at this batch's instances.
void GlRenderDevice::BindInstances(uint32_t firstInstance) {
  // glVertexAttribPointer captures the buffer bound at the time of the call, so this bind must
  // come before the pointers.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // A batch starting at instance 3 gets base 240: attributes 3 to 6 read the matrix columns at
  // 240, 256, 272 and 288, attribute 7 the colour at 304. Moving the pointers does the work of a
  // base instance, which GL 3.3 draws do not take.
  size_t base = size_t(firstInstance) * kInstanceStride;
  for (int i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + i * 16));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 64));
}

void GlRenderDevice::ShadowPass(const RenderFrame& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // glClear obeys the depth mask; with writes off, the old map would remain.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depthProgram_);
  SetMatrix(depthLightViewProj_, frame.lightViewProjection);
  // Pushes the stored depths a little away from the light, so that surfaces are less prone to
  // shadow themselves through rounding.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  // The light sees the faces turned to it; a closed caster's far side adds nothing to
  // the map, and skipping it halves the triangles a software rasteriser sets up.
  bool culling = false;
  // Puts GL in the state that culling = false claims, so the change test in the loop starts from
  // the truth.
  glDisable(GL_CULL_FACE);
  for (const DrawBatch& b : frame.shadowCasters) {
    GpuMesh* g = MeshFor(*b.mesh);
    if (g->indexCount == 0) continue;
    if (b.cullBackFaces != culling) {
      culling = b.cullBackFaces;
      if (culling) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(g->vao);
    BindInstances(b.firstInstance);
    // The depth pass uses no material, so the whole index buffer goes in one draw and sub-meshes
    // are ignored.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(g->indexCount), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instanceCount));
    ++stats_.shadowDrawCalls;
  }
  // Left on, the offset would also shift the depths of the scene.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderDevice::DrawBatches(const RenderFrame& frame, std::span<const DrawBatch> batches, bool transparent) {
  if (batches.empty()) return;
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but write none, so they do
    // not cut out what is drawn behind them later.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  // Null and 0 match no real batch, so the first one sets material, program, texture and culling
  // whatever the previous pass left behind.
  const Material* bound = nullptr;
  GLuint program = 0;
  for (const DrawBatch& b : batches) {
    GpuMesh* g = MeshFor(*b.mesh);
    // A sub-mesh index beyond the mesh, or an empty sub-mesh, is skipped before any material state
    // changes.
    if (b.subMesh >= b.mesh->SubMeshCount()) continue;
    const SubMesh& sm = b.mesh->subMeshes[b.subMesh];
    if (sm.indexCount == 0) continue;
    if (b.material != bound) {
      bound = b.material;
      GLuint want = meshPrograms_[VariantFor(*b.material, frame.shadows)].id;
      if (want != program) {
        program = want;
        glUseProgram(program);
      }
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureFor(b.material->mainTexture.get()));
      if (b.material->cullBackFaces) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(g->vao);
    BindInstances(b.firstInstance);
    // The index offset is in bytes: a sub-mesh starting at index 36 begins at byte 144.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(size_t(sm.indexStart) * 4), static_cast<GLsizei>(b.instanceCount));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(b.instanceCount);
    stats_.triangles += static_cast<int>(sm.indexCount / 3 * b.instanceCount);
  }
}

void GlRenderDevice::DrawDynamic(const RenderFrame& frame) {
  if (frame.dynamicDraws.empty()) return;
  size_t bytes = frame.dynamicVertices.size_bytes();
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  if (bytes > dynamicCapacity_) dynamicCapacity_ = std::max(bytes, dynamicCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.dynamicVertices.data());
  glUseProgram(dynamicProgram_);
  // No model matrix is passed, so the vertices must already be in world space.
  SetMatrix(dynU_.viewProj, frame.viewProjection);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  for (const DynamicDraw& d : frame.dynamicDraws) {
    Color tint = d.material ? d.material->color() : Color::white();
    glUniform4f(dynU_.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1i(dynU_.softDot, d.softDot ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(d.material ? d.material->mainTexture.get() : nullptr));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.firstVertex), static_cast<GLsizei>(d.vertexCount));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(d.vertexCount / 3);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Nothing to draw (a scene without camera or renderers, as while the game boots): the
// target is only cleared, straight in the window. Through the multisampled target it
// would look the same, but its first resolve and scaled blit make the driver compile
// its blit shaders, which costs a software renderer tens of ms on the first frame.
void GlRenderDevice::ClearOnly(const RenderFrame& frame) {
  // ClearTarget() clears the whole window first when there are bars, and a scissor left on would
  // cut that clear short.
  glDisable(GL_SCISSOR_TEST);
  ClearTarget(frame, false, 0);
}

// The window black (bars outside the target stay so), then the frame's target in its
// clear colour: the offscreen target `fbo` (blitted over the whole target later), or
// else the window's part.
void GlRenderDevice::ClearTarget(const RenderFrame& frame, bool offscreen, unsigned fbo) {
  const RenderTarget& t = frame.target;
  // A software renderer clears pixel by pixel: the window only where the target
  // leaves bars (or where its size is not known).
  bool bars = t.surfaceWidth <= 0 || t.surfaceHeight <= 0 || t.x > 0 || t.y > 0 ||
              t.x + t.width < t.surfaceWidth || t.y + t.height < t.surfaceHeight;
  // A 608 x 1080 target at x = 656 in a 1920 x 1080 surface leaves bars left and right, so the
  // window is blackened first; a target that fills the surface skips that.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (bars) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (offscreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
  } else {
    glViewport(frame.target.x, frame.target.y, frame.target.width, frame.target.height);
    // glClear ignores the viewport and obeys the scissor, which is what keeps the clear colour out
    // of the bars.
    glEnable(GL_SCISSOR_TEST);
    glScissor(frame.target.x, frame.target.y, frame.target.width, frame.target.height);
  }
  glDepthMask(GL_TRUE);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderDevice::Render(const RenderFrame& frame) {
  stats_.Reset();
  if (frame.opaque.empty() && frame.transparent.empty() && frame.dynamicDraws.empty()) {
    ClearOnly(frame);
    FinishFrame();
    return;
  }
  // Targets come first, since ClearTarget() and the passes use their sizes and samples_; the
  // instances must be uploaded before the shadow pass, which already draws from them.
  EnsureTargets(frame);
  UploadInstances(frame);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // meshes are clockwise seen from outside
  glCullFace(GL_BACK);
  glDisable(GL_SCISSOR_TEST);

  if (frame.shadows) ShadowPass(frame);

  // Also false when multisampling was refused at full scale: the frame then goes straight to the
  // window even though the scene target exists.
  bool scaled = (frame.renderScale < 1.0f || samples_ > 1) && sceneFbo_;
  bool multisampled = scaled && samples_ > 1;
  ClearTarget(frame, scaled, multisampled ? msFbo_ : sceneFbo_);

  float li = frame.lightIntensity;
  // The size of one shadow-map texel in uv units, 1/1024 for a map 1024 wide. max avoids dividing
  // by zero before any map exists.
  float texel = 1.0f / float(std::max(1, shadowSize_));
  // Uniform values live in each program, so every mesh variant gets the frame's values up front
  // and DrawBatches() can switch freely.
  for (const MeshProgram& m : meshPrograms_) {
    glUseProgram(m.id);
    SetMatrix(m.viewProj, frame.viewProjection);
    SetMatrix(m.lightViewProj, frame.lightViewProjection);
    glUniform3f(m.lightDir, frame.lightDirection.x, frame.lightDirection.y, frame.lightDirection.z);
    glUniform3f(m.lightColor, frame.lightColor.r * li, frame.lightColor.g * li, frame.lightColor.b * li);
    glUniform3f(m.ambient, frame.ambientColor.r, frame.ambientColor.g, frame.ambientColor.b);
    glUniform1f(m.shadowStrength, frame.shadowStrength);
    glUniform1f(m.shadowBias, frame.shadowBias);
    glUniform2f(m.shadowTexel, texel, texel);
  }
  glActiveTexture(GL_TEXTURE1);
  // Unused by non-shadowed draws, but a sampler2DShadow needs a depth texture bound.
  glBindTexture(GL_TEXTURE_2D, shadowTexture_ ? shadowTexture_ : 0);

  DrawBatches(frame, frame.opaque, false);
  DrawBatches(frame, frame.transparent, true);
  DrawDynamic(frame);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);

  // GL allows a multisampled source only with equal sizes, so resolving and scaling need two
  // blits.
  if (multisampled) {  // resolve: same size, same place
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, frame.target.x, frame.target.y,
                      frame.target.x + frame.target.width, frame.target.y + frame.target.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(frame.target.x, frame.target.y, frame.target.width, frame.target.height);
  FinishFrame();
}

// Draws one throw-away frame that passes through the shadow, opaque, transparent, particle, trail
// and scaling paths, and the resolve when multisampling is on, so a driver that compiles on first
// use does it here and not during play.
void GlRenderDevice::WarmUp(const RenderTarget& target) {
  {
    // The inner block frees the mesh and materials at its end; SweepCaches() below can only drop
    // their GL copies once the owners are gone.
    MeshPtr box = MeshFactory::Box(Vector3::one());
    // Every kind of surface, untextured as all of the game's are; a textured material
    // still compiles its state on first use.
    std::vector<MaterialPtr> opaque, transparent;
    for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Transparent})
      (kind == ShaderKind::Transparent ? transparent : opaque)
          .push_back(Material::Create(kind, Color(1, 1, 1, 0.5f), "warm-up"));
    // Half a unit box at the centre of clip space, in front of the light too.
    InstanceData instance{};
    Matrix4x4 model = Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(20, 30, 0), Vector3::one() * 0.5f);
    std::memcpy(instance.model, model.m, sizeof instance.model);
    instance.color = Color::white();
    std::vector<DrawBatch> opaqueBatches, transparentBatches;
    for (const MaterialPtr& m : opaque) opaqueBatches.push_back({box.get(), 0, m.get(), 0, 1});
    for (const MaterialPtr& m : transparent) transparentBatches.push_back({box.get(), 0, m.get(), 0, 1});
    DrawBatch caster{box.get(), 0, nullptr, 0, 1};
    DynamicVertex quad[6] = {{{-0.5f, -0.5f, 0}, Color::white(), {0, 0}}, {{0.5f, -0.5f, 0}, Color::white(), {1, 0}},
                             {{0.5f, 0.5f, 0}, Color::white(), {1, 1}},   {{-0.5f, -0.5f, 0}, Color::white(), {0, 0}},
                             {{0.5f, 0.5f, 0}, Color::white(), {1, 1}},   {{-0.5f, 0.5f, 0}, Color::white(), {0, 1}}};
    DynamicDraw dynamic[2] = {{nullptr, 0, 6, true}, {opaque[1].get(), 0, 6, false}};  // particles, trails

    RenderFrame frame;
    frame.target = target;  // a software rasteriser takes other paths for a few pixels
    frame.clearColor = Color(0, 0, 0, 1);
    frame.lightDirection = Vector3{0.3f, -1, 0.2f}.normalized();
    frame.ambientColor = Color(0.3f, 0.3f, 0.3f);
    frame.shadows = true;
    frame.shadowBias = 0.001f;
    frame.lightViewProjection = Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), Vector3::one() * 0.5f);
    // frame refers to these locals and does not copy them, so they must live until Render()
    // returns.
    frame.instances = {&instance, 1};
    frame.opaque = opaqueBatches;
    frame.transparent = transparentBatches;
    frame.shadowCasters = {&caster, 1};
    frame.dynamicVertices = quad;
    frame.dynamicDraws = dynamic;
    // Drawn smaller and scaled up, as the game draws: through the scene target, its
    // resolve and the scaled blit into the window.
    frame.renderScale = 0.75f;
    Render(frame);
  }
  // Waits until GL has finished the frame; otherwise part of its cost could still fall on the
  // first real one.
  glFinish();
  stats_.Reset();
  SweepCaches();  // the warm-up's mesh and textures are gone by now
}

void GlRenderDevice::FinishFrame() {
  // Sweeps on frames 120, 240 and so on, which keeps the walk over both caches out of most frames.
  if (++frameCount_ % 120 == 0) SweepCaches();
  if (checkErrors_) CheckErrors();
}

void GlRenderDevice::CheckErrors() {
  // GL can hold several error flags, and each call returns and clears one. The cap ends the loop
  // should glGetError keep reporting, as it may without a valid context.
  for (int i = 0; i < 8; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    ++errorCount_;
    Log::Error(Cat("GL: ", ErrorName(e), " (0x", std::hex, e, ") during frame ", std::dec, frameCount_));
  }
}

}  // namespace Engine
