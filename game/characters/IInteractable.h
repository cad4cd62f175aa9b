#pragma once
// A character that can be knocked down by another; the collisions between characters
// fill in who hit it last. None until somebody has.
class ColorSelector;

namespace Zelvan::Entity::Interactables {

class IInteractable {
 public:
  virtual ~IInteractable() = default;
  virtual ColorSelector* Hitter() const = 0;
};

}  // namespace Zelvan::Entity::Interactables
