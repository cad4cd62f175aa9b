/*
 * Tallies each frame's batches, instances, triangles and dynamic draws into the inherited stats_,
 * which is reset first so that it describes the latest frame alone.
 */
#include "engine/render/null/NullRenderDevice.h"

#include "engine/render/Mesh.h"

namespace Engine {

void NullRenderDevice::Render(const RenderFrame& frame) {
  stats_.Reset();
  auto count = [&](std::span<const DrawBatch> batches) {
    for (const DrawBatch& b : batches) {
      ++stats_.drawCalls;
      stats_.instances += static_cast<int>(b.instanceCount);
      // A batch with no mesh or an out-of-range submesh still counts as a draw but adds no
      // triangles; 36 indices with 10 instances add 120.
      if (b.mesh && b.subMesh < b.mesh->SubMeshCount())
        stats_.triangles += static_cast<int>(b.mesh->subMeshes[b.subMesh].indexCount / 3 * b.instanceCount);
    }
  };
  count(frame.opaque);
  count(frame.transparent);
  for (const DynamicDraw& d : frame.dynamicDraws) {
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(d.vertexCount / 3);
  }
  if (frame.shadows) stats_.shadowDrawCalls = static_cast<int>(frame.shadowCasters.size());
  ++frames_;
}

}  // namespace Engine
