#pragma once
// Brick-test arenas with real crossings from the shipped crossing prefabs, and a
// joystick for the player.
#include <string>

#include "engine/ui/Joystick.h"
#include "game/characters/PathMovement.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/Passables.h"
#include "tests/game/bricks/BrickStage.h"

namespace TestSupport {

class CrossingTest : public BrickTest {
 protected:
  using Passable = Zelvan::Entity::Passables::PassableBase;
  using StageHandler = Zelvan::Entity::Passables::CharacterPassableHandler;

  void SetUp() override;
  // A crossing prefab under the stage's area, at a local position, started.
  Engine::GameObject* Place(const std::string& prefab, int stage, Engine::Vector3 localPos);
  // The joystick the player reads, made on first use.
  Engine::Joystick* Stick();
  StageHandler* StageOf(Engine::GameObject* character) const { return character->GetComponent<StageHandler>(); }
  PathMovementBase* PathOf(Engine::GameObject* character) const { return character->GetComponent<PathMovementBase>(); }
  // Own bricks lying on a stage, tagged with it.
  int LyingOn(Engine::GameObject* character, int stage) const;
  // Runs frames until pred holds (true) or maxFrames pass (false).
  template <class P>
  bool RunUntil(P pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      rt().Frame(1.0f / 60);
    }
    return pred();
  }
  Engine::Handle<Engine::Joystick> stick_;
};

}  // namespace TestSupport
