/*
 * Registers enabled cameras with RenderSystem and converts points between world, viewport and
 * screen space. The way out applies the view and projection matrices and divides by w. The way
 * back needs no matrix inverse: it builds a view-space point from the field of view and aspect,
 * then applies the object's rotation and position. Both ways read the current ScreenTarget, so
 * results change with its size.
 */
#include "engine/render/components/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderMath.h"
#include "engine/render/components/RenderSystem.h"

namespace Engine {

Camera* Camera::main() {
  for (Camera* c : RenderSystem::Get().cameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::OnEnable() {
  registered_ = true;
  RenderSystem::Get().AddCamera(this);
}
void Camera::OnDisable() {
  registered_ = false;
  RenderSystem::Get().RemoveCamera(this);
}
Camera::~Camera() {
  // Still set only if the camera goes away without OnDisable, which would leave RenderSystem
  // holding a dead pointer.
  if (registered_) RenderSystem::Get().RemoveCamera(this);
}

int Camera::pixelWidth() const { return RenderSystem::Get().ScreenTarget().width; }
int Camera::pixelHeight() const { return RenderSystem::Get().ScreenTarget().height; }
float Camera::aspect() const { return float(std::max(1, pixelWidth())) / float(std::max(1, pixelHeight())); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  return RenderMath::View(transform()->position(), transform()->rotation());
}
Matrix4x4 Camera::projectionMatrix() const {
  return RenderMath::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  float clip[4];
  RenderMath::Transform4(projectionMatrix() * worldToCameraMatrix(), world, clip);
  float w = clip[3];
  // A point level with the camera has w near 0, and the clamp keeps the division finite. The
  // returned z is the unclamped w.
  if (std::fabs(w) < 1e-6f) w = 1e-6f;
  return {(clip[0] / w + 1) * 0.5f, (clip[1] / w + 1) * 0.5f, clip[3]};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  RenderTarget t = RenderSystem::Get().ScreenTarget();
  return {float(t.x) + v.x * float(t.width), float(t.y) + v.y * float(t.height), v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  RenderTarget t = RenderSystem::Get().ScreenTarget();
  // With a target at x 100 and width 540, screen x 370 gives (370 - 100) / 540 = 0.5.
  return {(s.x - float(t.x)) / float(std::max(1, t.width)), (s.y - float(t.y)) / float(std::max(1, t.height)), s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
  float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  Vector3 local{(v.x * 2 - 1) * t * aspect(), (v.y * 2 - 1) * t, 1.0f};
  Quaternion q = transform()->rotation();
  // local.z is 1, so this scaling puts the origin on the near plane, not at the camera.
  Vector3 origin = transform()->position() + q * (local * nearClipPlane);
  return {origin, (q * local).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  // z is depth along the view direction, not length along the ray, so x and y grow with it; at z 0
  // every viewport point lands on the camera.
  Vector3 local{(v.x * 2 - 1) * t * aspect() * v.z, (v.y * 2 - 1) * t * v.z, v.z};
  return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

}  // namespace Engine
