/*
 * Keeps the bricks on the stages in step with the characters: it lays the first stage, replaces a
 * character's loose bricks when it changes stage, and recolours or removes the bricks of one that
 * fell. Removal gathers matches into the shared scratch list and passes them to DestroyAll, which
 * empties it again.
 */
#include "game/bricks/MainCollectibleSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/contracts/CharactersRoot.h"
#include "game/contracts/GameEvents.h"

namespace Zelvan::Entity::Collectibles {

using LevelEndEvents = Zelvan::Events::LevelEnd;
using Passables::CharacterPassableHandler;

void MainCollectibleSpawner::OnEnable() {
  CollectibleSpawnerBase::OnEnable();
  CharacterPassableHandler::OnCharacterStageChange.Subscribe(this, &MainCollectibleSpawner::OnCharacterStageChange);
  LevelEndEvents::OnDestroyFromFall.Subscribe(this, &MainCollectibleSpawner::OnDestroyFromFall);
  LevelEndEvents::FellItsef.Subscribe(this, &MainCollectibleSpawner::FellItsef);
}

void MainCollectibleSpawner::OnDisable() {
  CollectibleSpawnerBase::OnDisable();
  CharacterPassableHandler::OnCharacterStageChange.Unsubscribe(this, &MainCollectibleSpawner::OnCharacterStageChange);
  LevelEndEvents::OnDestroyFromFall.Unsubscribe(this, &MainCollectibleSpawner::OnDestroyFromFall);
  LevelEndEvents::FellItsef.Unsubscribe(this, &MainCollectibleSpawner::FellItsef);
}

void MainCollectibleSpawner::Init() {
  // The count is static, so a value changed elsewhere would otherwise carry over into this level.
  PlayerBallCountForEachStage = 20;
  CollectibleSpawnerBase::Init();
}

void MainCollectibleSpawner::SpawnOnStart() {
  Engine::Log::Info("Main Spawner Spawning");
  auto* characters = Engine::Runtime::FindObjectOfType<Controllers::Playables::CharactersRoot>();
  PositionHolder* first = Holder(0);
  if (!characters || !first) {
    Engine::Log::Error(Engine::Cat("Main spawner: ", characters ? "the arena has no spawn area" : "no characters found",
                                   "; stage 0 stays empty"));
    return;
  }
  std::vector<ColorSelector*> selectors;
  characters->GetComponentsInChildren(selectors);
  if (selectors.empty()) return;
  // With 4 characters the ratio is 1.5, so an area set to 20 gives each 30 bricks, 120 in all. A
  // character skipped below for lack of a colour still counts here, and its share stays unlaid.
  float ratio = FirstStageCharacterShare / static_cast<float>(selectors.size());
  for (ColorSelector* s : selectors) {
    const AtlasPtr& entry = s->entry();
    if (!entry) {
      Engine::Log::Error(Engine::Cat("Main spawner: character '", s->name(), "' has no palette colour yet"));
      continue;
    }
    SpawnCollectiblesForAPlayer(entry, *first, 0, ratio);
  }
}

void MainCollectibleSpawner::OnCharacterStageChange(const AtlasPtr& atlas, PositionHolder* holder, bool shouldSpawn,
                                                    const CharacterPassableHandler::CarriedBricks&, int stageIndex) {
  if (!atlas) return;
  const MaterialPtr& mine = atlas->atlasMaterial;
  // Only bricks on the ground go, on whichever stage they lie; carried ones stay. This happens
  // even when nothing new is to be spawned.
  _collectibles.Collect(scratch_, [&](ICollectible* c, const MaterialPtr& m) { return c->OnGround() && m == mine; });
  DestroyAll(scratch_);
  if (!shouldSpawn || !holder) return;
  try {
    SpawnCollectiblesForAPlayer(atlas, *holder, stageIndex, 1.0f);
  } catch (const Environment::SpawnPositionError& e) {
    Engine::Log::Error(Engine::Cat("Stage ", stageIndex, " lay-out stopped: ", e.what()));
  }
}

void MainCollectibleSpawner::OnDestroyFromFall(Engine::Color fallen, Engine::Color knocker) {
  MaterialPtr m = DataHolders::ColorHolder::GetMaterial(knocker);
  // Matches the start colour, so bricks that currently show another colour are inherited too.
  // Those off the ground keep their present colour for now.
  _collectibles.ForEach([&](ICollectible* c, const MaterialPtr&) {
    if (c->StartColor() != fallen) return;
    c->SetStartColor(knocker, m);
    if (c->OnGround()) c->SetColor(knocker, m);
  });
}

void MainCollectibleSpawner::FellItsef(Engine::Color fallen) {
  // Matches the present colour, not the start colour, and does not ask whether the brick is on the
  // ground.
  _collectibles.Collect(scratch_, [&](ICollectible* c, const MaterialPtr&) { return c->Color() == fallen; });
  DestroyAll(scratch_);
}

}  // namespace Zelvan::Entity::Collectibles
