#pragma once
// The spawner of normal levels: stage 0 for every character at the start, a fresh
// set on each stage a character reaches, and the bricks of eliminated AIs.
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/passables/CharacterPassableHandler.h"

namespace Zelvan::Entity::Collectibles {

class MainCollectibleSpawner : public CollectibleSpawnerBase {
 public:
  // Stage 0 holds this many characters' worth of bricks whatever the field size.
  static constexpr float FirstStageCharacterShare = 6.0f;

  void OnEnable() override;
  void OnDisable() override;

  void OnCharacterStageChange(const AtlasPtr& atlas, PositionHolder* holder, bool shouldSpawn,
                              const Passables::CharacterPassableHandler::CarriedBricks& carried, int stageIndex);
  // An AI knocked off by another character: the knocker inherits its bricks.
  void OnDestroyFromFall(Engine::Color fallen, Engine::Color knocker);
  // An AI fell by itself: its bricks go, wherever they are.
  void FellItsef(Engine::Color fallen);

 protected:
  void Init() override;
  void SpawnOnStart() override;
};

}  // namespace Zelvan::Entity::Collectibles
