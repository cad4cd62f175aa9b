#pragma once
// The loading screen: one random tip, then the prepared scene is released after
// 2 seconds of real time, however fast the load is.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class LoadingScreenScene : public Engine::Behaviour {
 public:
  static constexpr float kReleaseDelay = 2.0f;
  std::string tipText;

  void OnEnable() override { showText(); }
  void showText();
  void enableToNextScene();

  static const std::vector<std::string>& texts();
  static void ResetForTests() {
    texts_.clear();
    textsBuilt_ = false;
  }

 private:
  Engine::Routine ReleaseLater();
  static inline std::vector<std::string> texts_;
  static inline bool textsBuilt_ = false;
};
