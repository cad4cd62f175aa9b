#pragma once
// A rendering backend. RenderWorld does every CPU step (culling, visibility,
// batching, particles, trails) and hands the device a finished frame; the device
// only turns it into pixels, or, for the null backend, into statistics.
#include "engine/render/RenderFrame.h"

namespace Engine {

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void Render(const RenderFrame& frame) = 0;
  virtual const char* Name() const = 0;
  // Counts for the last rendered frame.
  const RenderStats& Stats() const { return stats_; }

 protected:
  RenderStats stats_;
};

}  // namespace Engine
