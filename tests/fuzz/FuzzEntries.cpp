/*
 * Feeds arbitrary bytes to the game's loaders and parsers, one function per input format, and
 * aborts when a result breaks a rule. Each entry first calls TheWorld, which on first use starts
 * the services, registers the types and points the engine at a temporary assets folder and an
 * in-memory preferences store. That state is shared by the whole process, so entries that change
 * it clear what an earlier input left before they load their own. Targets pairs the entries with
 * names, and FindTarget looks one up.
 */
#include "tests/fuzz/FuzzEntries.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SourceNode.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameParamData.h"
#include "game/GameTypes.h"
#include "game/core/SaveSystem.h"
#include "game/meta/UnlockFiles.h"
#include "game/publisher/GameConfigs.h"
#include "game/publisher/LocalChannelSettingsFile.h"
#include "tools/author/ArenaBuilder.h"
#include "tools/author/ArenaDescription.h"

namespace Fuzz {
namespace {

namespace fs = std::filesystem;

// A private assets folder: the real assets by link, and folders of our own for the
// scene and prefab under test. Made once per process.
struct World {
  fs::path root;
  World() {
    Engine::Log::SetLevel(Engine::LogLevel::None);
    Engine::StartServices();
    // Read before SetAssetsPath replaces it below.
    const fs::path real = Engine::Application::assetsPath();
    // The process id keeps fuzz processes running side by side out of each other's folders.
    root = fs::temp_directory_path() / ("zelvan-fuzz-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets/scenes");
    fs::create_directories(root / "assets/fuzz");
    // The scenes folder is left out because a real one was just made under that name: a link there
    // would fail, and Write needs a folder that is not the authored one.
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "scenes")
        fs::create_directory_symlink(entry.path(), root / "assets" / entry.path().filename());
    Engine::Application::SetAssetsPath((root / "assets").string());
    Engine::Application::SetPersistentDataPath((root / "data").string());
    Write("scenes/Empty.json", R"({"objects":[]})");
    Engine::RegisterRenderTypes();
    Zelvan::RegisterGameTypes();
    // In memory: the store is real, its flushes cost nothing.
    Engine::PlayerPrefs::Open(":memory:");
  }
  ~World() {
    // The overload with an error code does not throw for a file system error, which would end the
    // process if it left a destructor. Links are removed without touching what they point to.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Truncating keeps the tail of a longer earlier input out of a shorter one. The stream creates
  // no folders, so the target folder must be one the constructor made.
  void Write(const std::string& relative, std::string_view bytes) const {
    std::ofstream out(root / "assets" / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// The abort signal is what makes libFuzzer report a broken rule as a crash and keep the input.
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

void PlayerRecord(std::string_view bytes) {
  TheWorld();
  using Zelvan::Save::SaveSystem;
  Engine::PlayerPrefs::DeleteAll();
  Engine::PlayerPrefs::SetString(SaveSystem::SAVE_PLAYER_INFO, std::string(bytes));
  // Has to follow SetString, so that the checks below see this input and not a record held from
  // the previous one.
  SaveSystem::ResetForTests();
  if (SaveSystem::Level() < 0) Broken("a negative level was loaded");
  (void)SaveSystem::CurrentThemeIndex();
  (void)SaveSystem::PlayerName();
  SaveSystem::Coins(SaveSystem::Coins());  // writes the record back
  // What was written reads back whole.
  Zelvan::Save::PlayerDataInfo again;
  std::string error;
  const std::string written = Engine::PlayerPrefs::GetString(SaveSystem::SAVE_PLAYER_INFO);
  // The error text is checked as well as the result, so a read that succeeds with a complaint also
  // counts as broken.
  if (!Engine::JsonRecord::Read(written, again, &error) || !error.empty()) Broken("a saved record does not read back");
  SaveSystem::ResetForTests();
}

void LocalChannelFile(std::string_view bytes) {
  TheWorld();
  Quilm::LocalChannelSettings settings;
  Quilm::ApplyLocalChannelText(bytes, "localchannel.json", settings);
  // The negated comparison would also catch a NaN, for which both < 0 and >= 0 are false.
  if (!(settings.videoSeconds >= 0)) Broken("a negative video length was taken");
}

void GameConfigFile(std::string_view bytes) {
  TheWorld();
  Quilm::GameConfigs configs = Quilm::GameConfigs::Parse(std::string(bytes));
  (void)Engine::JsonRecord::Write(configs);
}

void RemoteParams(std::string_view bytes) {
  TheWorld();
  GameParamData params;
  // The input's lines fill these in order; fields without a line keep their defaults, and text
  // after the fifth line is ignored.
  std::string* fields[] = {&params.status, &params.scenes, &params.aispeed, &params.speedup, &params.plaque};
  size_t start = 0;
  for (std::string* field : fields) {
    // For "ab" the first piece ends at 2 and start becomes 3, past the size, so the loop stops.
    // For "ab\n" start equals the size, 3, and the second field becomes an empty string.
    if (start > bytes.size()) break;
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    *field = std::string(bytes.substr(start, end - start));
    start = end + 1;
  }
  (void)params.speedSlowEnable();
  (void)params.useStagePre();
  (void)params.speedBuffShowPlaque();
  (void)params.speedBuffSeconds();
  (void)params.aiSpeeds();
}

void SceneJson(std::string_view bytes) {
  World& world = TheWorld();
  world.Write("scenes/Fuzz.json", bytes);
  Engine::ClearPrefabCache();
  Engine::SceneManager::SetBuildList({{"Empty", "scenes/Empty.json"}, {"Fuzz", "scenes/Fuzz.json"}});
  Engine::SceneManager::LoadScene("Fuzz");
  Engine::Runtime::Get().Frame(1.0f / 60.0f);
  Engine::Runtime::Get().Frame(1.0f / 60.0f);
  // Takes the scene down and puts class-wide state back, so the next input in this process does
  // not inherit it.
  Engine::Runtime::Reset();
  Engine::ResetRegistry::ResetProcess();
}

void PrefabJson(std::string_view bytes) {
  World& world = TheWorld();
  world.Write("fuzz/Prefab.json", bytes);
  // Each input reuses the same path, so a prefab cached from the last one would hide the new
  // bytes.
  Engine::ClearPrefabCache();
  Engine::SceneManager::SetBuildList({{"Empty", "scenes/Empty.json"}});
  Engine::SceneManager::LoadScene("Empty");
  Engine::Runtime::Get().Frame(1.0f / 60.0f);
  Engine::Prefab prefab = Engine::Runtime::LoadPrefab("fuzz/Prefab.json");
  if (prefab) Engine::Runtime::Instantiate(prefab);
  Engine::Runtime::Get().Frame(1.0f / 60.0f);
  Engine::Runtime::Reset();
  Engine::ResetRegistry::ResetProcess();
}

void ArenaDescription(std::string_view bytes) {
  TheWorld();
  std::string error;
  auto arena = Author::ParseArenaDescription(std::string(bytes), "fuzz.arena", error);
  if (!arena) {
    if (error.empty()) Broken("a refused description gave no reason");
    return;
  }
  (void)Author::BuildArenaPrefab(*arena);
}

void UnlockFile(std::string_view bytes) {
  TheWorld();
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The same bytes are tried as each list, and a refusal by one does not stop the others.
  for (UnlockList list : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors}) {
    UnlockFiles::Record record{};
    std::string error;
    if (!UnlockFiles::Decode(list, data, record, error)) {
      if (error.empty()) Broken("a refused unlock file gave no reason");
      continue;
    }
    // What reads is written back, and that reads again as the same record.
    UnlockFiles::Record again{};
    if (!UnlockFiles::Decode(list, UnlockFiles::Encode(list, record), again, error) || again != record)
      Broken("an unlock record does not survive its own round trip");
  }
}

// The names are also the folder names under the corpus and the suffixes of the test names in
// CorpusTest, so renaming one means renaming its folder, and only letters, digits and underscores
// fit.
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"player_record", PlayerRecord},         {"local_channel", LocalChannelFile}, {"game_config", GameConfigFile},
      {"remote_params", RemoteParams},         {"scene_json", SceneJson},           {"prefab_json", PrefabJson},
      {"arena_description", ArenaDescription}, {"unlock_files", UnlockFile},
  };
  return targets;
}

const Target* FindTarget(std::string_view name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace Fuzz
