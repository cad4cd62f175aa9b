#pragma once
// Registers the AI movement, the characters' root and the path-finding types for
// scene files, and hooks the navigation mesh rebuild into the level start.
namespace Zelvan::AI {
void RegisterTypes();
}
