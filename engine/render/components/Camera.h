#pragma once
// A perspective camera at its object's transform, looking along +Z. The render
// world has one view: Camera::main(), or the first enabled camera when none is
// tagged "MainCamera".
//
// Screen points are pixels from the bottom-left of the screen (the window's
// drawable, or the 1080 x 1920 headless screen); the camera draws into the
// screen's portrait viewport (RenderSystem::ScreenTarget). Viewport points run
// 0..1 across that viewport. z of a projected point is the distance along the
// view direction; negative means behind the camera.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer

  // First enabled camera tagged "MainCamera", in the order they were enabled.
  static Camera* main();

  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;  // z = distance from the camera
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

 private:
  bool registered_ = false;
};

}  // namespace Engine
