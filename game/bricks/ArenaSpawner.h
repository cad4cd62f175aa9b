#pragma once
// Picks the arena of the saved level from three authored template lists and
// creates it at the template's own spawn position when the level is created.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/contracts/LevelSetup.h"

namespace Engine {
class GameObject;
}

namespace Zelvan::Entity::Environment::Spawners {

class ArenaSpawner : public Engine::Behaviour {
 public:
  // Prefab paths under assets/ (authored).
  std::vector<std::string> _3StageArenasGuide;  // tutorial: one level each
  std::vector<std::string> _3StageArenasPre;    // introductory: three levels each
  std::vector<std::string> _3StageArenas;       // the main rotation: three levels each

  enum class ArenaList { None, Guide, Pre, Main };
  struct Choice {
    ArenaList list = ArenaList::None;
    int index = 0;
    bool operator==(const Choice&) const = default;
  };
  // level L with list sizes G, P, M: tutorial L while L < G; then, with useStagePre,
  // introductory (L - G) / 3 for 3P levels; then main ((r) / 3) mod M.
  static Choice Choose(int level, int guideCount, int preCount, int mainCount, bool useStagePre);

  void Awake() override;
  // Creates the arena of setup's level (the remote parameters pick the lists used).
  void SetUp(const LevelSetup& setup);
  // The arena created when this spawner woke (none when it failed).
  Engine::GameObject* spawnedArena() const;

 private:
  Engine::Handle<Engine::GameObject> spawned_;
};

}  // namespace Zelvan::Entity::Environment::Spawners
