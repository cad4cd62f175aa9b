/*
 * Turns a box on the ground into a list of world-space brick spots, either by walking a grid of
 * cells or by keeping the candidates whose four corners hit ground. Both walks clear the shared
 * SpawnPositions list first, so a run replaces the one before, and both give the spots the height
 * of the box's top. GetLocalSpawnPositions reads that list and therefore has to come after
 * GenerateSpawnPoints.
 */
#include "game/bricks/SpawnPositionGenerator.h"

#include <climits>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/components/Physics.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Environment {

using Engine::Vector2;
using Engine::Vector3;

std::vector<Vector3> SpawnPositionGeneratorBase::GetLocalSpawnPositions(const Engine::Transform& t) const {
  std::vector<Vector3> out;
  out.reserve(SpawnPositions.size());
  for (const Vector3& p : SpawnPositions) out.push_back(t.InverseTransformPoint(p));
  return out;
}

// The result is given as centre and half size. A box from x 0 to 10 with shrinker.x 1 becomes 1 to
// 9, so centre 5 and half size 4.
Engine::Bounds SpawnPositionGeneratorBase::ShrinkBounds(const Engine::Bounds& b, Vector2 shrinker) {
  Vector3 lo = b.min(), hi = b.max();
  hi.x -= shrinker.x;
  hi.z -= shrinker.y;
  lo.x += shrinker.x;
  lo.z += shrinker.y;
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void GridSpawnPositionGenerator::GenerateSpawnPoints(const SpawnPositionBoundsBase& spawnPositionBounds,
                                                     Vector2 additionalPos, float minX, float maxX, float xIncrese,
                                                     float minZ, float maxZ, float zIncrese) {
  SpawnPositions.clear();
  // The settings arrive as the base type. Settings of another kind cast to null and leave through
  // the same error exit as a bad cell count, with the list already empty.
  const auto* grid = dynamic_cast<const GridSpawnPositionBounds*>(&spawnPositionBounds);
  if (!grid || grid->xGrid <= 0 || grid->zGrid <= 0 || !(xIncrese > 0.0f) || !(zIncrese > 0.0f)) {
    // A zero cell would never leave the walk below.
    Engine::Log::Error("GridSpawnPositionGenerator: the grid needs positive cell counts and a box with area");
    return;
  }
  // Widened before multiplying, so large cell counts do not overflow int.
  const size_t capacity = static_cast<size_t>(grid->xGrid) * static_cast<size_t>(grid->zGrid);
  SpawnPositions.reserve(capacity);
  const float y = spawnPositionBounds.bounds.max().y;
  // Counts the spots met, including those not kept, so the check after the walk sees both too few
  // and too many. For 2 x 2 cells over 0 to 4 with steps of 2, offset (1, 1) meets x 1, 3 and z 1,
  // 3, which is 4 spots. Offset (0, 0) meets x 0, 2, 4 and z 0, 2, which is 6, and the first 4 are
  // kept.
  size_t walked = 0;
  // x includes max.x, z excludes max.z: an offset strictly inside one cell gives
  // exactly xGrid x zGrid spots.
  for (float x = minX + additionalPos.x; x <= maxX; x += xIncrese)
    for (float z = minZ + additionalPos.y; z < maxZ; z += zIncrese) {
      if (++walked <= capacity) SpawnPositions.push_back({x, y, z});
    }
  // Out-of-cell offsets would overrun the grid or leave unfilled slots at the origin;
  // keep only the spots really walked, up to the grid size.
  if (walked != capacity)
    Engine::Log::Warning(Engine::Cat("GridSpawnPositionGenerator: the offset is not inside one cell; the walk met ",
                                     walked, " cells of a ", capacity, " cell grid and kept ", SpawnPositions.size()));
  Engine::Log::Info(Engine::Cat("SpawnPositions.Length = ", SpawnPositions.size()));
  Utility::CollectionRandomiser::ShuffleArray(SpawnPositions.data(), SpawnPositions.size(),
                                              Engine::Random::Range(INT_MIN, INT_MAX));
}

void RaySpawnPositionGenerator::GenerateSpawnPoints(const SpawnPositionBoundsBase& spawnPositionBounds,
                                                    Vector2 additionalPos, float minX, float maxX, float xIncrese,
                                                    float minZ, float maxZ, float zIncrese) {
  SpawnPositions.clear();
  // Small, zero or negative steps end here with an empty list, which keeps the walk below finite.
  if (xIncrese <= 0.2f || zIncrese <= 0.2f) return;
  const float top = spawnPositionBounds.bounds.max().y;
  const int ground = Engine::LayerMask::NameToLayer("Ground");
  // Has to come before the shift, since shifting by a negative count is undefined.
  if (ground < 0) {
    Engine::Log::Error("RaySpawnPositionGenerator: there is no \"Ground\" layer");
    return;
  }
  const uint32_t mask = 1u << ground;
  const Vector3 half = CollectibleSize * 0.5f;
  // The limits are tested before the offset is added, so here the offset moves the candidates
  // without changing their number. From 0 to 2 in steps of 1, offset 0.5 gives 0.5 and 1.5.
  for (float x = minX; x < maxX; x += xIncrese)
    for (float z = minZ; z < maxZ; z += zIncrese) {
      Vector3 c{x + additionalPos.x, top + RayStartAbove, z + additionalPos.y};
      const Vector2 corners[4] = {{c.x + half.x, c.z + half.z},
                                  {c.x + half.x, c.z - half.z},
                                  {c.x - half.x, c.z - half.z},
                                  {c.x - half.x, c.z + half.z}};
      bool onGround = true;
      // Each ray starts 5 above the box's top and is 10 long, so it finds ground down to 5 below
      // the top. One miss rejects the candidate.
      for (const Vector2& k : corners)
        if (!Engine::Physics::Raycast({k.x, top + RayStartAbove, k.y}, Vector3::down(), RayLength, mask)) {
          onGround = false;
          break;
        }
      if (onGround) SpawnPositions.push_back({c.x, top, c.z});
    }
  Engine::Log::Info(Engine::Cat("spawnPositions.Length = ", SpawnPositions.size()));
}

}  // namespace Zelvan::Entity::Environment
