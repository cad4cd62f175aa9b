#pragma once
// The arena, spawn area, theme and water components; part of Bricks::RegisterTypes.
namespace Zelvan::Bricks {
void RegisterArenaTypes();
}
