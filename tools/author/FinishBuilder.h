#pragma once
// The finish on a race arena's final stage, in the stage's space (ground top at y 0):
// the podium (prefabs/level_end/Podium.json) on the staircase's landing, its trigger
// over the stage from the staircase's foot; the stripes before the foot; variant 2's
// end passable, whose multiplier cubes lie under the staircase a character drops
// through once its bricks run out; and the numbered floor areas at the near edge.
// Both finishes are authored on every final stage; the saved variant keeps one.
#include <nlohmann/json.hpp>

#include "tools/author/ArenaDescription.h"

namespace Author {

inline constexpr const char* kPodiumPrefab = "prefabs/level_end/Podium.json";
inline constexpr int kEndCubes = 6;
inline constexpr int kActivatableAreas = 4;
// Steps at the staircase's foot with no cube under them: too low to drop through.
inline constexpr int kStepsBeforeCubes = 2;

// The finish pieces, each a child object of the final stage.
nlohmann::json BuildFinishPieces(const StageDesc& final, const Staircase& st);

// Where cube k (0-based) of the end passable starts along the staircase, relative to
// its foot, and how deep each cube is.
double EndCubeFront(const Staircase& st, int k);
double EndCubeDepth(const Staircase& st);

}  // namespace Author
