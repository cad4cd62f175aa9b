#pragma once
// The normal results panel's two looks: when it is enabled it shows the win objects
// or the loss objects after the canvas's result, and tints the sun behind the banner.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class NormalLevelEnd : public Engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "NormalLevelEnd";

  std::vector<Engine::Handle<Engine::GameObject>> winObjects, lossObjects;
  Engine::Handle<Engine::Image> rotatingSun;
  Engine::Color winColor{1.0f, 0.82f, 0.3f, 1}, failColor{0.55f, 0.6f, 0.75f, 1};
  float sunDegreesPerSecond = 20;

  void OnEnable() override;
  void Update() override;
};
