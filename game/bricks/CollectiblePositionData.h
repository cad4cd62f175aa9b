#pragma once
// The stored spots of one spawn area: "CollectiblePositionDatas/<area object name>"
// under the resources, {"positions": [[x, y, z], ...]} in the area's local space.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Zelvan::DataHolders {

struct CollectiblePositionData {
  static constexpr const char* Folder = "CollectiblePositionDatas";

  std::vector<Engine::Vector3> positions;

  // None when the resource is missing or malformed; `why` gets the reason.
  static std::optional<CollectiblePositionData> Load(const std::string& areaName, std::string* why = nullptr);
  static std::optional<CollectiblePositionData> Parse(const std::string& text, std::string* why = nullptr);
  // One spot per line, rounded to 0.1 mm, so regenerated files diff cleanly.
  std::string ToJson() const;
};

}  // namespace Zelvan::DataHolders
