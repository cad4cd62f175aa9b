#pragma once
// Turns an arena description into the arena prefab: the stages with their spawn
// areas and ground, their crossings (CrossingBuilder.h), obstacles, the fall-out
// zone, the finish with its staircase, and the three themes.
#include <nlohmann/json.hpp>

#include "tools/author/ArenaDescription.h"

namespace Author {

nlohmann::json BuildArenaPrefab(const ArenaDesc& arena);
// The level scenes' ArenaSpawner object: the prefab paths by list, in the given order.
nlohmann::json SpawnerObject(const std::vector<ArenaDesc>& arenas);

// One rectangle of ground, relative to the top centre of its platform.
struct Tile {
  double x0, x1, z0, z1;
};
// The platform's ground cut around its holes into few rectangles.
std::vector<Tile> GroundTiles(const StageDesc& stage);

}  // namespace Author
