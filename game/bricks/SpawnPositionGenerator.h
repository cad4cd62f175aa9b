#pragma once
// Authoring-time spot generators of the spawn areas and their settings. They run
// from the authoring tool (tools/author), never in play; their output, converted to
// the area's local space, is what a CollectiblePositionData file stores.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Zelvan::Entity::Environment {

struct SpawnPositionBoundsBase {
  virtual ~SpawnPositionBoundsBase() = default;
  Engine::Bounds bounds;               // written by the area: the shrunken ground box
  Engine::Vector2 additionalPosition;  // x and z offset of the first spot
  Engine::Vector2 boundShrinker;       // margin taken off on x and z

  template <class V>
  void VisitFields(V& v) {
    v("additionalPosition", additionalPosition);
    v("boundShrinker", boundShrinker);
  }
};

struct GridSpawnPositionBounds : SpawnPositionBoundsBase {
  int xGrid = 1;
  int zGrid = 1;

  template <class V>
  void VisitFields(V& v) {
    SpawnPositionBoundsBase::VisitFields(v);
    v("xGrid", xGrid);
    v("zGrid", zGrid);
  }
};

struct RaySpawnPositionBounds : SpawnPositionBoundsBase {
  float xIncrease = 1.0f;
  float zIncrease = 1.0f;

  template <class V>
  void VisitFields(V& v) {
    SpawnPositionBoundsBase::VisitFields(v);
    v("xIncrease", xIncrease);
    v("zIncrease", zIncrease);
  }
};

class SpawnPositionGeneratorBase {
 public:
  virtual ~SpawnPositionGeneratorBase() = default;

  std::vector<Engine::Vector3> SpawnPositions;  // world space

  virtual void GenerateSpawnPoints(const SpawnPositionBoundsBase& spawnPositionBounds, Engine::Vector2 additionalPos,
                                   float minX, float maxX, float xIncrese, float minZ, float maxZ, float zIncrese) = 0;
  // The spots in the local space of t: what the spot data file stores.
  std::vector<Engine::Vector3> GetLocalSpawnPositions(const Engine::Transform& t) const;

  // The ground box with max.x/max.z moved in by shrinker.x/.y and min.x/min.z out
  // of the way by the same; y untouched.
  static Engine::Bounds ShrinkBounds(const Engine::Bounds& b, Engine::Vector2 shrinker);
};

// xGrid x zGrid spots on the top of the box, one per cell, then shuffled.
class GridSpawnPositionGenerator : public SpawnPositionGeneratorBase {
 public:
  void GenerateSpawnPoints(const SpawnPositionBoundsBase& spawnPositionBounds, Engine::Vector2 additionalPos,
                           float minX, float maxX, float xIncrese, float minZ, float maxZ, float zIncrese) override;
};

// Spots on a regular spacing whose brick-sized footprint lies fully on "Ground":
// four rays straight down from the corners of each candidate.
class RaySpawnPositionGenerator : public SpawnPositionGeneratorBase {
 public:
  static constexpr Engine::Vector3 CollectibleSize{0.7f, 0.36f, 0.41f};
  static constexpr float RayStartAbove = 5.0f;
  static constexpr float RayLength = 10.0f;

  void GenerateSpawnPoints(const SpawnPositionBoundsBase& spawnPositionBounds, Engine::Vector2 additionalPos,
                           float minX, float maxX, float xIncrese, float minZ, float maxZ, float zIncrese) override;
};

}  // namespace Zelvan::Entity::Environment
