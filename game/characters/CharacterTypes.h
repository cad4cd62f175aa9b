#pragma once
// Registers the movement, animation, camera and character colour components.
namespace Zelvan::Characters {
void RegisterTypes();
// Path movement and its two rate rules; called by RegisterTypes.
void RegisterPathMovementTypes();
}  // namespace Zelvan::Characters
