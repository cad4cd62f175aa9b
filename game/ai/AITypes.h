#pragma once
// Registers the AI's path-finding types for scene files and hooks the navigation
// mesh rebuild into the level start.
namespace Zelvan {
void RegisterAITypes();
}
