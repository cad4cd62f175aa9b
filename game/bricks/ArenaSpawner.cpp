/*
 * Turns a level number into one created arena: Awake hands the current level setup to SetUp, SetUp
 * asks Choose for a list and an index, then loads and instantiates the prefab at that path. The
 * position is read from the template's authored data beforehand, because the instance has to be
 * created in place. Failures are logged and create nothing, so users of spawnedArena must expect
 * none.
 */
#include "game/bricks/ArenaSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SourceNode.h"
#include "engine/core/Registry.h"
#include "game/bricks/Arena.h"

namespace Zelvan::Entity::Environment::Spawners {

namespace {
// The template's Arena.spawnPosition as the component registry reads the authored
// field: the arena must be created in place, since its spawn areas turn their spots
// into world space when created.
Engine::Vector3 SpawnPositionOf(const Engine::Prefab& prefab) {
  // Going through the registry keeps the component name and the field parsing the same as for
  // normal loading. An unregistered type or field gives the default position.
  const Engine::TypeEntry* type = Engine::Registry::Find(typeid(Arena));
  const Engine::FieldEntry* field = type ? type->FindField("spawnPosition") : nullptr;
  if (!field) return {};
  const nlohmann::json& root = *prefab.node()->node;
  auto comps = root.find("components");
  if (comps == root.end() || !comps->is_array()) return {};
  for (const auto& c : *comps) {
    if (!c.is_object() || c.value("type", std::string()) != type->name) continue;
    auto value = c.find(field->name);
    if (value == c.end()) return {};
    Arena authored;  // never part of a scene: only its fields are filled
    Engine::LoadContext context;
    context.where = prefab.path();
    field->apply(authored, *value, context);
    return authored.spawnPosition;
  }
  return {};
}
}  // namespace

// With 2 tutorial, 3 introductory and 5 main arenas and useStagePre set, level 4 gives Pre 0,
// level 11 gives Main 0, and level 26 wraps round to Main 0 again.
ArenaSpawner::Choice ArenaSpawner::Choose(int level, int guideCount, int preCount, int mainCount, bool useStagePre) {
  if (level < 0) level = 0;  // a damaged save still gets the first arena
  if (level < guideCount) return {ArenaList::Guide, level};
  int r = level - guideCount;
  if (useStagePre) {
    if (r < 3 * preCount) return {ArenaList::Pre, r / 3};
    r -= 3 * preCount;
  }
  // Guards the modulo below against zero; SetUp reports the resulting None.
  if (mainCount <= 0) return {};
  return {ArenaList::Main, (r / 3) % mainCount};
}

Engine::GameObject* ArenaSpawner::spawnedArena() const { return spawned_.get(); }

void ArenaSpawner::Awake() { SetUp(LevelSetup::Current(true)); }

void ArenaSpawner::SetUp(const LevelSetup& setup) {
  const int level = setup.level;
  Choice choice = Choose(level, static_cast<int>(_3StageArenasGuide.size()), static_cast<int>(_3StageArenasPre.size()),
                         static_cast<int>(_3StageArenas.size()), setup.useStagePre);
  const std::vector<std::string>* list = nullptr;
  switch (choice.list) {
    case ArenaList::Guide: list = &_3StageArenasGuide; break;
    case ArenaList::Pre: list = &_3StageArenasPre; break;
    case ArenaList::Main: list = &_3StageArenas; break;
    case ArenaList::None: break;
  }
  if (!list) {
    Engine::Log::Error(Engine::Cat("ArenaSpawner: no arena for level ", level, ": the main list is empty"));
    return;
  }
  // In range, since Choose was given the sizes of these same lists.
  const std::string& path = (*list)[static_cast<size_t>(choice.index)];
  Engine::Prefab prefab = Engine::Runtime::LoadPrefab(path);
  if (!prefab) {
    Engine::Log::Error(Engine::Cat("ArenaSpawner: the arena \"", path, "\" of level ", level, " could not be loaded"));
    return;
  }
  spawned_ = Engine::Runtime::Instantiate(prefab, SpawnPositionOf(prefab), Engine::Quaternion::identity());
}

}  // namespace Zelvan::Entity::Environment::Spawners
