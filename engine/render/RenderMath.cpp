/*
 * Builds the camera and light matrices and does the box tests that culling relies on. A projection
 * multiplied by a view gives a clip matrix; Frustum::FromMatrix reads six planes out of it, and
 * Intersects tests world boxes, such as those TransformBounds makes, against them. The functions
 * keep no state, and all of them rely on at(row, column) addressing with the translation in column
 * 3.
 */
#include "engine/render/RenderMath.h"

#include <cmath>

namespace Engine::RenderMath {

Matrix4x4 View(Vector3 position, Quaternion rotation) {
  // Inverse of the camera's rigid transform: R^T and -R^T * p.
  Vector3 r = rotation * Vector3::right(), u = rotation * Vector3::up(), f = rotation * Vector3::forward();
  // A new matrix starts as identity, so the bottom row is already 0, 0, 0, 1 and only the upper
  // three rows are filled in.
  Matrix4x4 v;
  v.at(0, 0) = r.x;
  v.at(0, 1) = r.y;
  v.at(0, 2) = r.z;
  v.at(0, 3) = -Vector3::Dot(r, position);
  v.at(1, 0) = u.x;
  v.at(1, 1) = u.y;
  v.at(1, 2) = u.z;
  v.at(1, 3) = -Vector3::Dot(u, position);
  v.at(2, 0) = f.x;
  v.at(2, 1) = f.y;
  v.at(2, 2) = f.z;
  v.at(2, 3) = -Vector3::Dot(f, position);
  return v;
}

Matrix4x4 Perspective(float fovYDeg, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 p;
  p.at(0, 0) = t / aspect;
  p.at(1, 1) = t;
  // Depth maps near to -1 and far to 1 after the divide by w, which is view z. With n = 1 and f =
  // 3 the terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1. Equal clip
  // distances would divide by zero.
  p.at(2, 2) = (f + n) / (f - n);
  p.at(2, 3) = -2.0f * f * n / (f - n);
  p.at(3, 2) = 1.0f;
  p.at(3, 3) = 0.0f;
  return p;
}

Matrix4x4 Orthographic(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 p;
  // Scale and offset together send l to -1 and r to 1: for 2 and 6 the scale is 0.5 and the offset
  // -2. Each pair of limits must differ.
  p.at(0, 0) = 2.0f / (r - l);
  p.at(1, 1) = 2.0f / (t - b);
  p.at(2, 2) = 2.0f / (f - n);
  p.at(0, 3) = -(r + l) / (r - l);
  p.at(1, 3) = -(t + b) / (t - b);
  p.at(2, 3) = -(f + n) / (f - n);
  return p;
}

Matrix4x4 Inverse(const Matrix4x4& mat) {
  const float* m = mat.m;
  float inv[16];
  // Cofactors of the transposed matrix, undivided; the determinant below reuses four of them
  // instead of being expanded separately.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  Matrix4x4 r;
  // The threshold is absolute, so a very small but regular matrix also counts as singular: a
  // uniform scale of 1e-7 has determinant 1e-21 and yields identity.
  if (std::fabs(det) < 1e-20f) return r;
  float s = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * s;
  return r;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Bounds out;
  out.center = m.MultiplyPoint(local.center);
  // Each world extent is the sum of the local extents through |M|.
  for (int row = 0; row < 3; ++row) {
    // Absolute values stop opposite signs from cancelling, so the box still encloses every rotated
    // corner. A quarter turn about Y simply swaps the x and z extents.
    out.extents[row] = std::fabs(m.at(row, 0)) * local.extents.x + std::fabs(m.at(row, 1)) * local.extents.y +
                       std::fabs(m.at(row, 2)) * local.extents.z;
  }
  return out;
}

void Transform4(const Matrix4x4& m, Vector3 p, float out[4]) {
  for (int row = 0; row < 4; ++row)
    out[row] = m.at(row, 0) * p.x + m.at(row, 1) * p.y + m.at(row, 2) * p.z + m.at(row, 3);
}

Frustum Frustum::FromMatrix(const Matrix4x4& vp) {
  Frustum f;
  // Rows of the clip matrix combine into the planes -w<=x<=w etc.
  auto row = [&](int r, int c) { return vp.at(r, c); };
  for (int i = 0; i < 6; ++i) {
    // Planes come in pairs per axis, the -w side first: i = 0 gives w + x >= 0, i = 1 gives w - x
    // >= 0, and 4 and 5 are near and far.
    int axis = i / 2;
    float sign = (i % 2 == 0) ? 1.0f : -1.0f;
    float len = 0;
    for (int c = 0; c < 4; ++c) {
      f.planes[i][c] = row(3, c) + sign * row(axis, c);
      if (c < 3) len += f.planes[i][c] * f.planes[i][c];
    }
    len = std::sqrt(len);
    // Unit normals make the fourth value a distance in world units; a plane with no normal is left
    // undivided.
    if (len > 0)
      for (int c = 0; c < 4; ++c) f.planes[i][c] /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes) {
    float dist = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
    // The box's reach along the plane normal. A box is rejected only when it lies wholly behind
    // one plane, so one near a frustum corner can pass although it is outside.
    float radius = std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
    if (dist + radius < 0) return false;
  }
  return true;
}

}  // namespace Engine::RenderMath
