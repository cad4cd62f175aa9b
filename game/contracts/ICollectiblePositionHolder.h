#pragma once
// A stage's spawn area as the spawners, crossings and AI see it.
#include <stdexcept>
#include <string>

#include "engine/core/Math.h"

namespace Zelvan::Entity::Environment {

// Raised when an area cannot hand out a spot; ends the spawning request that asked.
class SpawnPositionError : public std::runtime_error {
 public:
  SpawnPositionError(std::string areaName, const std::string& message)
      : std::runtime_error(message), areaName_(std::move(areaName)) {}
  const std::string& areaName() const { return areaName_; }

 private:
  std::string areaName_;
};

class ICollectiblePositionHolder {
 public:
  virtual ~ICollectiblePositionHolder() = default;
  // Each call consumes one spot (world space); throws SpawnPositionError when none is left.
  virtual Engine::Vector3 NextCollectibleSpawnPosition() = 0;
  virtual int CollectibleCountForEachPlayer() const = 0;
  virtual int StageIndex() const = 0;
};

}  // namespace Zelvan::Entity::Environment
