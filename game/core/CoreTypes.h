#pragma once
// Registers the game manager, pause and action components, and the core's resets.
namespace Zelvan::Core {
void RegisterTypes();
}
