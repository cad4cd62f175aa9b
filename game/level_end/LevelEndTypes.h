#pragma once
namespace Zelvan {
// The level end's components, its per-level state resets and the arena hook.
namespace LevelEnd {
void RegisterTypes();
}
}  // namespace Zelvan
