#pragma once
// Registers the arena, spawn area, theme and water components for scene files.
namespace Zelvan {
void RegisterArenaTypes();
}
