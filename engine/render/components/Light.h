#pragma once
// The scene's directional light (its object's +Z is the way the light travels) and
// the scene-wide render settings. The first enabled of each is the one in use; with
// no light the scene is lit by the ambient colour alone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Light : public Behaviour {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  bool shadows = true;          // soft shadow map
  float shadowStrength = 0.6f;  // 0 none, 1 black

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;

 private:
  bool registered_ = false;
};

class RenderSettings : public Behaviour {
 public:
  Color ambientLight{0.45f, 0.47f, 0.52f, 1};
  float shadowDistance = 30.0f;  // shadows drawn up to this far from the camera

  void OnEnable() override;
  void OnDisable() override;
  ~RenderSettings() override;

 private:
  bool registered_ = false;
};

}  // namespace Engine
