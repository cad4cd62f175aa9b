#pragma once
// Registers the brick, spawner, carrying, palette and arena components for scene
// and prefab files, and the resets of the bricks' class-wide state.
namespace Zelvan::Bricks {
void RegisterTypes();
// The step slots of crossings; called by RegisterTypes.
void RegisterPlacerTypes();
}  // namespace Zelvan::Bricks
