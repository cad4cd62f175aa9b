#pragma once
// Headless backend: draws nothing, but counts the draws a GPU backend would issue
// for the frame, so batching and culling can be checked without a display.
#include "engine/render/RenderDevice.h"

namespace Engine {

class NullRenderDevice final : public RenderDevice {
 public:
  void Render(const RenderFrame& frame) override;
  const char* Name() const override { return "null"; }
  int FramesRendered() const { return frames_; }

 private:
  int frames_ = 0;
};

}  // namespace Engine
