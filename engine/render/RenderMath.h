#pragma once
// Matrix helpers the renderer needs beyond core Math.h. Same conventions: Y up,
// +Z forward (left-handed), column-major matrices. Clip space is OpenGL's
// (depth -1..1), so view space maps to it without a mirror and triangles keep the
// winding they have on screen.
#include "engine/core/Math.h"

namespace Engine::RenderMath {

// View matrix of a camera at `position` looking along rotation * +Z.
Matrix4x4 View(Vector3 position, Quaternion rotation);
// Perspective projection; fovY in degrees, aspect = width / height.
Matrix4x4 Perspective(float fovYDeg, float aspect, float nearClip, float farClip);
// Orthographic projection of the view-space box [l,r] x [b,t] x [n,f].
Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);
// General inverse; returns identity for a singular matrix.
Matrix4x4 Inverse(const Matrix4x4& m);
// Axis-aligned bounds of a local box after an affine transform.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);
// Full 4D transform of a point (w kept) for projecting.
void Transform4(const Matrix4x4& m, Vector3 p, float out[4]);

// Six planes (nx, ny, nz, d) with inward normals: a point p is inside when
// n.p + d >= 0 for all of them.
struct Frustum {
  float planes[6][4] = {};
  static Frustum FromMatrix(const Matrix4x4& viewProjection);
  // Conservative: true when the box may touch the frustum.
  bool Intersects(const Bounds& b) const;
};

}  // namespace Engine::RenderMath
