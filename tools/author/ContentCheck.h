#pragma once
// The content check of a built arena, measured with real physics on the
// instantiated prefab: every crossing leads from its stage to the stage it claims
// (a bridge's top step meets the next stage's edge; a path's end lies on the walkable
// ground of the stage it leads to), every crossing's entry stands on its stage's
// walkable ground, every spawn spot can walk to at least one entry, the AI's
// approach can be walked to and its arrival lies on the stage reached, and no spot
// of the first stage lies at the start line.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "tools/author/ArenaDescription.h"

namespace Author {

// The final stage carries both finishes (the podium, the end passable with its cubes
// and fade) and the activatable areas. Run before the first frame: the saved variant
// removes one finish at the end of it.
bool CheckFinishContent(const ArenaDesc& a, Engine::GameObject* arena, std::string& error);

// Also: a fall-out zone under every stage and every bridge and ladder, and the
// "Bridge" trigger on every bridge.
// spots[i]: the spots of stage i in its spawn area's local space. False with
// "file:line: reason" (the line of the crossing or stage at fault).
bool CheckArenaContent(const ArenaDesc& a, Engine::GameObject* arena,
                       const std::vector<std::vector<Engine::Vector3>>& spots, std::string& error);

}  // namespace Author
