#pragma once
// The player's level end, as movement sees it: once the fall or the finish has
// fired, the collider stays off until the level end lets go.
namespace Zelvan::Actions::Movement {

class ILevelEndState {
 public:
  virtual ~ILevelEndState() = default;
  virtual bool worked() const = 0;
};

}  // namespace Zelvan::Actions::Movement
