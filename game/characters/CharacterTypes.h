#pragma once
// Registers the movement, animation, camera and character colour components.
namespace Zelvan::Characters {
void RegisterTypes();
}
