#pragma once
// Registers the crossing, stage progression, obstacle and collision-helper
// components, and the resets of the crossings' class-wide state.
namespace Zelvan::Passables {
void RegisterTypes();
}
