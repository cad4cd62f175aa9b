#pragma once
// Every character carries one level-end behaviour. The first arrival at the finish
// ends the race for everybody; the class-wide flag makes every later finish or fall
// trigger a no-op, so the result is handed over once per level.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/bricks/ColorPalette.h"
#include "game/util/InterfaceHandle.h"

namespace Engine {
class Collider;
class Material;
}  // namespace Engine
namespace Zelvan::Entity::Collectibles::Collectors {
class ICharacterCollectibleHandler;
}

namespace Zelvan::Entity::Environment::LevelEnd {

class LevelEndBehaviourBase : public Engine::Behaviour {
 public:
  static constexpr float TurnSeconds = 0.4f;
  // The race is over. Cleared when a level's behaviours are created and on every
  // scene activation.
  static inline bool _levelEnded = false;
  // The last end cube the player touched; the results multiply the pay by it.
  static int lastIndex() { return lastIndex_; }
  static void lastIndex(int v) { lastIndex_ = v; }
  // Both back to their start, as when a new level's objects are created.
  static void ResetLevelEndState() {
    _levelEnded = false;
    lastIndex_ = 0;
    playerOnEndPassable_ = false;
  }
  // Variant 2: the player reached the end passable first and climbs to the cubes;
  // an opponent arriving there later no longer ends the race.
  static bool playerOnEndPassable() { return playerOnEndPassable_; }

  void Awake() override;

 protected:
  // Waits, turns the character about and stops everybody.
  virtual Engine::Routine TriggerEnd(float waitTime);
  virtual void End();
  Engine::Routine TurnAndStop(float waitTime);

  Utility::InterfaceHandle<Collectibles::Collectors::ICharacterCollectibleHandler> CharacterCollectibleHandler;

 private:
  static inline int lastIndex_ = 0;

 protected:
  static inline bool playerOnEndPassable_ = false;
};

class MainLevelEndBehaviour : public LevelEndBehaviourBase {
 public:
  bool InLevelEnd = false;  // the result this character reports (true: the player won)
  Engine::Color color;
  std::shared_ptr<Engine::Material> mat;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Engine::Collider* other) override;

  virtual void OnTriggerEndPassable(bool standings) = 0;
  virtual void OnFall() = 0;

 protected:
  Engine::Routine TriggerEnd(float waitTime) override;
  void ColorSetHandler(const AtlasPtr& so);
  Engine::Handle<ColorSelector> _colorSelector;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
