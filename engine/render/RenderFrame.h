#pragma once
// Everything a backend needs to draw one frame, built by RenderWorld on the CPU.
// Spans point into the world's reused buffers and are valid until the next Render.
#include <cstdint>
#include <span>

#include "engine/core/Math.h"

namespace Engine {

class Mesh;
class Material;

// Where the frame goes in the window's framebuffer, in pixels from the bottom-left.
struct RenderTarget {
  int x = 0, y = 0;
  int width = 540, height = 960;
  // The whole framebuffer the target lies in; 0 when not known. Where the target
  // covers all of it there are no bars to clear.
  int surfaceWidth = 0, surfaceHeight = 0;
};

// Per-instance data, laid out as the GL backend streams it: model matrix
// (column-major) and the resolved "_BaseColor".
struct InstanceData {
  float model[16];
  Color color;
};

// One draw: `instanceCount` instances of one sub-mesh with one material.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;  // null in the shadow pass
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
  // Shadow pass only (no material there): false for a caster with a two-sided material,
  // whose back faces may be all the light sees of it.
  bool cullBackFaces = true;
};

// Camera-facing geometry built on the CPU (particles, trails), as triangle lists.
struct DynamicVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

struct DynamicDraw {
  const Material* material = nullptr;  // texture and tint; null for plain vertex colour
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  bool softDot = false;  // particles without a texture draw round, soft-edged dots
};

struct RenderFrame {
  RenderTarget target;
  float renderScale = 1.0f;
  Color clearColor;
  Matrix4x4 view, projection, viewProjection;
  Vector3 cameraPosition;

  Vector3 lightDirection{0, -1, 0};  // the way the light travels, unit length
  Color lightColor = Color::white();
  float lightIntensity = 1.0f;
  Color ambientColor;

  bool shadows = false;
  int shadowMapSize = 1024;
  float shadowStrength = 1.0f;
  float shadowBias = 0.0f;  // in shadow-map depth units, slope term added by the backend
  Matrix4x4 lightViewProjection;

  std::span<const InstanceData> instances;
  std::span<const DrawBatch> opaque;       // front to back order of state, not depth
  std::span<const DrawBatch> transparent;  // back to front
  std::span<const DrawBatch> shadowCasters;
  std::span<const DynamicVertex> dynamicVertices;
  std::span<const DynamicDraw> dynamicDraws;
};

// What the device did with the last frame.
struct RenderStats {
  int drawCalls = 0;        // main pass: meshes, particles, trails
  int shadowDrawCalls = 0;  // shadow-map pass
  int instances = 0;        // mesh instances drawn in the main pass
  int triangles = 0;        // main pass
  void Reset() { *this = {}; }
};

}  // namespace Engine
