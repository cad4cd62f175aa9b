#pragma once
// A level built from the real prefabs for brick tests: the palette, an arena of
// flat stages with real spawn areas (their spots written as resources in a private
// copy of the assets), the six characters and the brick spawner.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/components/Collider.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/bricks/CollectibleBase.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/bricks/MainCollectibleSpawner.h"
#include "tests/game/GameFixture.h"

namespace TestSupport {

// A step that takes one brick from any carrier with bricks, on each entry.
class TestStepSlot : public Engine::Behaviour, public Zelvan::Entity::Collectibles::Placers::ICollectiblePlacer {
 public:
  bool Activate(Engine::Color color, Engine::Collider*, Engine::Vector3, int count) override {
    if (count <= 0) return false;
    color_ = color;
    ++taken;
    return true;
  }
  bool IsLastOneBeforeGate() const override { return last; }
  void IsLastOneBeforeGate(bool v) override { last = v; }
  Engine::Color Color() const override { return color_; }
  bool IsLadder() const override { return false; }
  void ResizeCollider() override {}
  int taken = 0;
  bool last = false;

 private:
  Engine::Color color_ = Engine::Color::white();
};

class BrickTest : public GameTest {
 protected:
  using Brick = Zelvan::Entity::Collectibles::CollectibleBase;
  using Handler = Zelvan::Entity::Collectibles::Collectors::CharacterCollectibleHandler;
  using Area = Zelvan::Entity::Environment::CollectibleSpawnAreaBase;

  struct Layout {
    std::vector<int> spots{130, 60, 60};  // per stage, a 13-wide grid 1 m apart
    int characters = 6;                   // the first n of the six stay active
    bool bonus = false;                   // bonus spawner and bonus bricks
    int countForEachPlayer = 20;
    // Per stage; empty: 60 m apart along z on flat ground.
    std::vector<Engine::Vector3> stagePositions;
    Engine::Vector3 groundSize{60, 1, 50};
  };

  void SetUp() override;
  void TearDown() override;
  // Writes the arena and spots, instantiates everything, lets one frame run.
  void Build(const Layout& layout);
  void Build() { Build(Layout{}); }
  // The level start event, then a frame.
  void StartLevel();

  Handler* HandlerOf(Engine::GameObject* character) const;
  Engine::Color ColorOf(Engine::GameObject* character) const { return HandlerOf(character)->color(); }
  // Registered bricks, by registry position; with a colour, only those showing it.
  std::vector<Brick*> Registered() const;
  std::vector<Brick*> Showing(Engine::Color c) const;
  // Moves a character with its controller, 0.1 a frame, to target (x, z).
  void WalkTo(Engine::GameObject* character, Engine::Vector3 target, int maxFrames = 600);
  void Teleport(Engine::GameObject* character, Engine::Vector3 at);
  // A step slot trigger box at `at`.
  TestStepSlot* AddStepSlot(Engine::Vector3 at);
  void SetStage(Engine::GameObject* character, int stageIndex);

  Engine::GameObject* player = nullptr;
  std::vector<Engine::GameObject*> characters;  // the player first
  Engine::GameObject* spawnerObject = nullptr;
  Zelvan::Entity::Collectibles::CollectibleSpawnerBase* spawner = nullptr;
  std::vector<Area*> areas;
};

}  // namespace TestSupport
