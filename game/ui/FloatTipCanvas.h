#pragma once
// Floating tips: short messages that rise and fade. The canvas keeps a hidden
// template and shows clones of it, so several tips can be up at once.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

class FloatTip : public Engine::Behaviour {
 public:
  static constexpr float kHideSeconds = 0.5f;  // real time
  static constexpr float kRise = 300;          // canvas units
  Engine::Handle<Engine::CanvasGroup> tipCanvas;
  Engine::Handle<Engine::Text> txt;

  // Text, visible at alpha 1; after delayHide real seconds it rises, fades and goes.
  void Show(const std::string& msg, float delayHide);

 private:
  Engine::Routine HideLater(float delayHide);
};

class FloatTipCanvas : public Engine::Behaviour {
 public:
  Engine::Handle<FloatTip> tip;  // the template

  void Awake() override;
  FloatTip* ShowTip(const std::string& msg, float delayHide);
};
