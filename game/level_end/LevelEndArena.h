#pragma once
// Added to every arena when it is created. The fall-out zones, the podium and variant
// 2's end passable are authored in the arena (tools/author); this turns the bonus
// level's player over to the countdown's level end, and gives an arena whose final
// stage has neither finish a stand-in: it is named in the log and its level ends when
// a character reaches its last stage.
#include "engine/core/Component.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class LevelEndArena : public Engine::Behaviour {
 public:
  void Awake() override;

 private:
  void FinishAtLastStage(Engine::Transform* lastStage);
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
