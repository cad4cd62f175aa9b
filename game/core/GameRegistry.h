#pragma once
// Registers every component type the scene and prefab files may name.
namespace Zelvan {
void RegisterGameTypes();
}
