#pragma once
// A character's progress over the crossings, as bricks, AI and the race end see it.
namespace Zelvan::Entity::Passables {

class ICharacterPassableHandler {
 public:
  virtual ~ICharacterPassableHandler() = default;
  virtual int StageIndex() const = 0;
};

}  // namespace Zelvan::Entity::Passables
