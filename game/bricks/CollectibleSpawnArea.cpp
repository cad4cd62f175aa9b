/*
 * Deals an area's stored spots into shuffled groups and hands them out one at a time. Awake loads
 * the spots by the object's name, LoadPositions builds the groups, and
 * NextCollectibleSpawnPosition walks the group picked by currentSpawnPositionData, throwing when
 * it has no spot to give. The grid and ray variants instead generate spots within the shrunken
 * bounds of a bound holder, and differ in the generator they use and in where the x and z steps
 * come from.
 */
#include "game/bricks/CollectibleSpawnArea.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Environment {

using Engine::Vector3;

void CollectibleSpawnAreaBase::Awake() {
  stageIndex_ = transform()->GetSiblingIndex();
  // While authoring, no stored spots are read, so a missing resource is not reported either.
  if (!authoring) {
    std::string why;
    if (auto data = DataHolders::CollectiblePositionData::Load(gameObject()->name(), &why)) LoadPositions(*data);
    else
      // The level goes on; requests on this area fail with their own messages.
      Engine::Log::Error(Engine::Cat("Spawn area '", gameObject()->name(), "' has no spots: ", why));
  }
  collectibleCountForEachPlayer_ = collectibleCountForEachPlayer;
  if (AddStageChecker) AddStageChecker(*gameObject());
}

void CollectibleSpawnAreaBase::LoadPositions(const DataHolders::CollectiblePositionData& data) {
  // Checked first because the count is used below as a divisor, both for the group size and for
  // the dealing.
  if (maxSpawnPositionDataCount < 1) {
    Engine::Log::Error(Engine::Cat("Spawn area '", gameObject()->name(), "' has maxSpawnPositionDataCount ",
                                   maxSpawnPositionDataCount, "; it needs at least one group"));
    // Drops groups from an earlier load, so the next request fails instead of drawing from them.
    CollectiblePositions.reset();
    return;
  }
  std::vector<Vector3> world;
  world.reserve(data.positions.size());
  const Engine::Transform* t = transform();
  // Converted before sorting, so the deal follows world x even when the area is rotated.
  for (const Vector3& p : data.positions) world.push_back(t->TransformPoint(p));
  std::stable_sort(world.begin(), world.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x; });

  // Dealt in turn along x, so every group spreads over the whole stage (a split
  // into runs of x would give each group one strip of it). A remainder that does
  // not fill a group belongs to none.
  const size_t groups = static_cast<size_t>(maxSpawnPositionDataCount);
  // Integer division drops the remainder: 11 spots in 3 groups give 3 each, and the last two in x
  // order are left out.
  const size_t size = world.size() / groups;
  std::vector<SpawnPositionData> out(groups);
  for (auto& g : out) g.spawnPositions.emplace(size);
  // With 3 groups, sorted spot 7 goes to group 1 (7 % 3) at place 2 (7 / 3).
  for (size_t i = 0; i < size * groups; ++i) (*out[i % groups].spawnPositions)[i / groups] = world[i];
  for (auto& g : out)
    Utility::CollectionRandomiser::ShuffleArray(g.spawnPositions->data(), g.spawnPositions->size(),
                                                Engine::Random::Range(INT_MIN, INT_MAX));
  CollectiblePositions = std::move(out);
  // One before the first place, because a request advances the index before reading.
  _currentSpawnPositionIndex = -1;
}

// Logs and then throws, so the checks that call it need no return of their own.
void CollectibleSpawnAreaBase::Fail(const char* suffix) const {
  std::string message = gameObject()->name() + suffix;
  Engine::Log::Error(message);
  throw SpawnPositionError(gameObject()->name(), message);
}

Vector3 CollectibleSpawnAreaBase::NextCollectibleSpawnPosition() {
  if (!CollectiblePositions) Fail(" Arena's collectible positions null");
  // The order of the checks matters: each one guards the access made by the next.
  if (currentSpawnPositionData < 0 || currentSpawnPositionData >= static_cast<int>(CollectiblePositions->size()))
    Fail(" Arena's currentSpawnPositionData bigger then arena");
  const auto& group = (*CollectiblePositions)[static_cast<size_t>(currentSpawnPositionData)].spawnPositions;
  if (!group) Fail(" Arena's spawn Positions is null ");
  // Spots are never reused: the index only grows.
  ++_currentSpawnPositionIndex;
  // In a group of 4, indexes 0 to 3 succeed and the fifth request throws. The index has already
  // moved on by then, so asking again does not bring a spot back.
  if (_currentSpawnPositionIndex >= static_cast<int>(group->size())) Fail(" Arena's spawn Positions less then index ");
  return (*group)[static_cast<size_t>(_currentSpawnPositionIndex)];
}

bool CollectibleSpawnAreaBase::PrepareBounds(SpawnPositionBoundsBase& settings) {
  BoundHolder = GetComponentInChildren<IBoundHolder>(true);
  if (!BoundHolder) {
    Engine::Log::Error(Engine::Cat("Spawn area '", gameObject()->name(), "' has no bound holder under it"));
    return false;
  }
  // The generators read these bounds, so this has to run before them; on the failure path above
  // they keep their old value and the callers generate nothing.
  settings.bounds = SpawnPositionGeneratorBase::ShrinkBounds(BoundHolder->GenerateBounds(), settings.boundShrinker);
  return true;
}

void GridCollectibleSpawnArea::GenerateData() {
  if (!PrepareBounds(spawnPositionBounds)) return;
  const Engine::Bounds& b = spawnPositionBounds.bounds;
  Vector3 lo = b.min(), hi = b.max();
  const int xGrid = spawnPositionBounds.xGrid, zGrid = spawnPositionBounds.zGrid;
  // Turns a cell count into a step: x from -3 to 3 with xGrid 4 gives 1.5. A count of zero or less
  // gives step 0 and avoids dividing by zero.
  float xInc = xGrid > 0 ? (hi.x - lo.x) / static_cast<float>(xGrid) : 0.0f;
  float zInc = zGrid > 0 ? (hi.z - lo.z) / static_cast<float>(zGrid) : 0.0f;
  _spawnPositionGenerator = std::make_unique<GridSpawnPositionGenerator>();
  _spawnPositionGenerator->GenerateSpawnPoints(spawnPositionBounds, spawnPositionBounds.additionalPosition, lo.x, hi.x,
                                               xInc, lo.z, hi.z, zInc);
}

// Unlike the grid variant, the steps are taken directly from the settings, so a wider area does
// not stretch them.
void RayCollectibleSpawnArea::GenerateData() {
  if (!PrepareBounds(spawnPositionBounds)) return;
  const Engine::Bounds& b = spawnPositionBounds.bounds;
  Vector3 lo = b.min(), hi = b.max();
  _spawnPositionGenerator = std::make_unique<RaySpawnPositionGenerator>();
  _spawnPositionGenerator->GenerateSpawnPoints(spawnPositionBounds, spawnPositionBounds.additionalPosition, lo.x, hi.x,
                                               spawnPositionBounds.xIncrease, lo.z, hi.z,
                                               spawnPositionBounds.zIncrease);
}

}  // namespace Zelvan::Entity::Environment
