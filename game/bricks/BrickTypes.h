#pragma once
// Registers the brick, spawner and carrying components (and the effects bricks
// use) for scene and prefab files.
namespace Zelvan {
void RegisterBrickTypes();
}
