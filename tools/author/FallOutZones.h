#pragma once
// The fall-out zones ("LevelEnd" triggers) of an arena: one under each stage's ground
// and one under each bridge and ladder, a little below the lowest ground nearby, so a
// character that walks or is knocked off lands in the one under where it fell. Slides
// and trampolines carry their characters along a path and need none.
#include <nlohmann/json.hpp>

#include "tools/author/ArenaDescription.h"

namespace Author {

inline constexpr const char* kFallOutName = "FallOut";
inline constexpr const char* kFallOutTag = "LevelEnd";
inline constexpr double kZoneGap = 1.5;     // below the lowest ground's underside
inline constexpr double kZoneMargin = 4.0;  // around a stage, each side; half of it around a crossing
inline constexpr double kZoneDepth = 2.0;

// Whether a crossing of this kind has a zone of its own.
bool HasFallOutZone(const Crossing& c);
// The zone under stage i, in the stage's space.
nlohmann::json StageFallOutZone(const ArenaDesc& a, size_t i);
// The zone under a crossing leaving stage `from`, in the crossing's space.
nlohmann::json CrossingFallOutZone(const ArenaDesc& a, size_t from, const Crossing& c);

}  // namespace Author
