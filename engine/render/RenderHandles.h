#pragma once
// Generational handles for render world entries and the table behind them. A
// handle to a destroyed entry stays invalid even after its slot is reused.
#include "engine/core/SlotTable.h"

namespace Engine {

template <class Tag>
using RenderHandle = SlotId<Tag>;

using RendererId = RenderHandle<struct RendererTag>;
using TrailId = RenderHandle<struct TrailTag>;
using ParticlesId = RenderHandle<struct ParticlesTag>;

}  // namespace Engine
