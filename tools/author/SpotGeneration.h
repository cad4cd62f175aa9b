#pragma once
// Writes an arena's prefab and runs the game's own spot generators over it on a
// headless engine with real physics, then writes every spawn area's spot data.
#include <string>
#include <vector>

#include "tools/author/ArenaDescription.h"

namespace Author {

struct AreaSpots {
  std::string areaName;
  int stageLine = 0;
  size_t count = 0;
};

struct GeneratedArena {
  std::string prefabFile;              // relative to the assets folder
  std::vector<std::string> spotFiles;  // relative to the assets folder
  std::vector<AreaSpots> areas;
};

// Every brick of six characters must find a spot on each stage.
constexpr int kCharactersPerStage = 6;

// Writes into assetsDir (prefabs/arenas/ and Resources/CollectiblePositionDatas/).
// The engine is reset before and after. False with "file:line: reason" on failure.
bool GenerateArena(const ArenaDesc& arena, const std::string& assetsDir, GeneratedArena& out, std::string& error);

// The text of a file as it will be written (prefabs are pretty-printed JSON).
std::string PrefabText(const ArenaDesc& arena);

}  // namespace Author
