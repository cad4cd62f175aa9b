#pragma once
// Registers every component type the scene and prefab files may name: the engine's,
// then each game subsystem's, bottom to top (the order in game/CMakeLists.txt).
namespace Zelvan {
void RegisterGameTypes();
}
