/*
 * Turns an arena description into its prefab file and the spawn spot files of its stages.
 * GenerateArena writes the prefab first, because the engine then loads it back from the assets
 * directory and the spawn areas of the live objects compute the spots. The spots are checked
 * against the description, and their files are written last. An EngineSession holds the engine's
 * global state for the length of one run, so runs must not overlap. Failures come back as false
 * with a message that starts with a file and line.
 */
#include "tools/author/SpotGeneration.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SourceNode.h"
#include "game/bricks/CollectiblePositionData.h"
#include "game/bricks/CollectibleSpawnArea.h"
#include "game/bricks/SpawnPositionGenerator.h"
#include "game/GameTypes.h"
#include "tools/author/ArenaBuilder.h"
#include "tools/author/ContentCheck.h"

namespace Author {

namespace fs = std::filesystem;
using Zelvan::Entity::Environment::CollectibleSpawnAreaBase;
using Zelvan::Entity::Environment::RaySpawnPositionGenerator;

namespace {

bool WriteFile(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  // The result is not looked at here: if the directory is missing, opening the stream below fails
  // and reports it.
  fs::create_directories(file.parent_path(), ec);
  // Written beside and renamed, so a failed run never leaves half a file.
  fs::path tmp = file;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename, which Windows can refuse for an open
    // file. Binary mode keeps line ends the same on every platform.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      error = file.string() + ":0: cannot be written";
      return false;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    error = file.string() + ":0: cannot be written (" + ec.message() + ")";
    return false;
  }
  return true;
}

// Reproducible content: the same description gives the same shuffles.
uint32_t SeedOf(const std::string& name) {
  // This is the 32-bit FNV-1a hash. The unsigned char keeps bytes above 127 from being
  // sign-extended, and the multiplication wraps by design.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

std::string Where(const ArenaDesc& a, int line) { return a.file + ":" + std::to_string(line) + ": "; }

// Spots under an obstacle would hold bricks nobody can reach.
bool CheckObstacles(const ArenaDesc& a, const StageDesc& s, const std::vector<Engine::Vector3>& local,
                    std::string& error) {
  // Half a brick is added to half the obstacle on each axis, so a spot counts as covered when the
  // brick's footprint would overlap, not just its centre. With a half brick of 0.25, an obstacle 2
  // wide at x 5 covers spots between 3.75 and 6.25, both ends excluded.
  const Engine::Vector3 half = RaySpawnPositionGenerator::CollectibleSize * 0.5f;
  for (const Obstacle& o : s.obstacles) {
    size_t covered = 0;
    for (const Engine::Vector3& p : local)
      if (std::fabs(p.x - o.x) < o.w / 2 + half.x && std::fabs(p.z - o.z) < o.d / 2 + half.z) ++covered;
    if (covered) {
      error = Where(a, o.line) + "the obstacle covers " + std::to_string(covered) +
              " spawn spots; move it into the stage's margin";
      return false;
    }
  }
  return true;
}

// Points the engine at another assets directory for one scope. The old path is copied before the
// body changes it, and the destructor puts it back on every return. The authoring flag ends as
// false whatever it was before.
struct EngineSession {
  std::string savedAssets;
  explicit EngineSession(const std::string& assetsDir) : savedAssets(Engine::Application::assetsPath()) {
    Engine::Runtime::Reset();
    Engine::Application::SetAssetsPath(assetsDir);
    Engine::ClearPrefabCache();
    CollectibleSpawnAreaBase::authoring = true;
  }
  ~EngineSession() {
    Engine::Runtime::Reset();
    CollectibleSpawnAreaBase::authoring = false;
    Engine::Application::SetAssetsPath(savedAssets);
    Engine::ClearPrefabCache();
  }
};

}  // namespace

std::string PrefabText(const ArenaDesc& arena) { return BuildArenaPrefab(arena).dump(2) + "\n"; }

// A false return can leave out partly filled and the new prefab file in place, so callers must go
// by the result.
bool GenerateArena(const ArenaDesc& a, const std::string& assetsDir, GeneratedArena& out, std::string& error) {
  out = {};
  out.prefabFile = a.PrefabPath();
  if (!WriteFile(fs::path(assetsDir) / out.prefabFile, PrefabText(a), error)) return false;

  EngineSession session(assetsDir);
  Zelvan::RegisterGameTypes();
  // Seeding for each arena keeps its result independent of the arenas generated before it in the
  // same process.
  Engine::Random::InitState(SeedOf(a.name));
  Engine::Prefab prefab = Engine::Runtime::LoadPrefab(out.prefabFile);
  Engine::GameObject* root = prefab ? Engine::Runtime::Instantiate(prefab) : nullptr;
  if (!root) {
    error = Where(a, a.line) + "the generated prefab could not be instantiated";
    return false;
  }
  if (!CheckFinishContent(a, root, error)) return false;
  // One frame with a physics step: every collider is in the world and posed.
  Engine::Runtime::Get().RunFrames(2);

  std::vector<CollectibleSpawnAreaBase*> areas;
  root->GetComponentsInChildren(areas, true);
  // The loop below pairs areas[i] with stages[i], so the prefab must hold one area per stage, in
  // stage order.
  if (areas.size() != a.StageCount()) {
    error = Where(a, a.line) + "expected " + std::to_string(a.StageCount()) + " spawn areas, the prefab has " +
            std::to_string(areas.size());
    return false;
  }
  std::vector<std::vector<Engine::Vector3>> spots(areas.size());
  std::vector<std::string> texts;
  for (size_t i = 0; i < areas.size(); ++i) {
    const StageDesc& s = a.stages[i];
    CollectibleSpawnAreaBase* area = areas[i];
    area->GenerateData();
    const auto* gen = area->spawnPositionGenerator();
    Zelvan::DataHolders::CollectiblePositionData data;
    // Without a generator the positions stay empty, and the count check below rejects the stage if
    // it asks for any bricks.
    if (gen) data.positions = gen->GetLocalSpawnPositions(*area->transform());
    // Every character can arrive on a race stage; the bonus level is the player's alone.
    const int characters = a.list == "bonus" ? 1 : kCharactersPerStage;
    const size_t need = static_cast<size_t>(characters * s.count);
    // The division rounds down, so leftover spots don't help: on a bonus stage with 3 groups and a
    // count of 12, 35 spots give 11 per group and fail, while 36 give 12 and pass. The groups must
    // not be zero.
    const size_t perGroup = data.positions.size() / static_cast<size_t>(s.groups);
    if (perGroup < need) {
      error = Where(a, s.line) + "the stage gives " + std::to_string(perGroup) + " spots per group; " +
              std::to_string(characters) + " characters of " + std::to_string(s.count) + " bricks need " +
              std::to_string(need);
      return false;
    }
    if (!CheckObstacles(a, s, data.positions, error)) return false;
    spots[i] = data.positions;
    // The area's object name is the file name, so areas sharing a name would overwrite each
    // other's spots.
    std::string file = std::string("Resources/") + Zelvan::DataHolders::CollectiblePositionData::Folder + "/" +
                       area->gameObject()->name() + ".json";
    texts.push_back(data.ToJson());
    out.spotFiles.push_back(file);
    out.areas.push_back({area->gameObject()->name(), s.line, data.positions.size()});
  }
  // Spot files are written only for content that passed its check.
  if (!CheckArenaContent(a, root, spots, error)) return false;
  // texts and out.spotFiles were filled in step, so one index serves both.
  for (size_t i = 0; i < texts.size(); ++i)
    if (!WriteFile(fs::path(assetsDir) / out.spotFiles[i], texts[i], error)) return false;
  return true;
}

}  // namespace Author
