// zelvan-author: builds arena prefabs and their spot data from arena descriptions.
//
//   zelvan-author [--assets DIR] [--check] [--clean] [--spawner FILE] PATH...
//
// PATH is a description file or a folder of *.arena files. --check parses and
// validates only. --clean removes arena prefabs and spot files this run did not
// write. --spawner writes the ArenaSpawner object for the level scenes. Exit code 0
// on success, 1 on any error (printed as "file:line: reason").
#include "engine/services/Services.h"
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "tools/author/ArenaBuilder.h"
#include "tools/author/ArenaDescription.h"
#include "tools/author/SpotGeneration.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::cerr << "usage: zelvan-author [--assets DIR] [--check] [--clean] [--spawner FILE] PATH...\n";
  return 1;
}

std::vector<std::string> DescriptionFiles(const std::vector<std::string>& paths, bool& ok) {
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<std::string> found = Author::ArenaDescriptionFiles(p);
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    } else {
      std::cerr << p << ":0: no such file or folder\n";
      ok = false;
    }
  }
  return files;
}

// Files of a generated folder that this run did not write.
void Clean(const fs::path& folder, const std::set<std::string>& keep) {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    if (keep.count(e.path().filename().string())) continue;
    std::cout << "removed " << e.path().string() << "\n";
    fs::remove(e.path(), ec);
  }
}

struct TempData {
  fs::path dir;
  TempData() {
    dir = fs::temp_directory_path() / ("zelvan-author-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~TempData() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The content check instantiates arenas with real physics and renderers.
  Engine::StartServices();
  std::string assets = Engine::Application::assetsPath();
  std::string spawnerFile;
  bool check = false, clean = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) assets = argv[++i];
    else if (a == "--spawner" && i + 1 < argc) spawnerFile = argv[++i];
    else if (a == "--check") check = true;
    else if (a == "--clean") clean = true;
    else if (!a.empty() && a[0] == '-') return Usage();
    else paths.push_back(a);
  }
  if (paths.empty()) return Usage();
  // The arenas are built and measured in a real engine: physics, paths, navigation.
  Engine::StartServices();

  bool ok = true;
  std::vector<Author::ArenaDesc> arenas;
  std::map<std::string, std::string> names;  // arena name -> file
  for (const std::string& file : DescriptionFiles(paths, ok)) {
    std::string error;
    auto a = Author::LoadArenaDescription(file, error);
    if (!a) {
      std::cerr << error << "\n";
      ok = false;
      continue;
    }
    // Arena names make the area names, which must be unique across all arenas.
    if (auto [it, fresh] = names.emplace(a->name, file); !fresh) {
      std::cerr << file << ":" << a->line << ": arena name " << a->name << " is already used by " << it->second << "\n";
      ok = false;
      continue;
    }
    arenas.push_back(std::move(*a));
  }
  if (!ok) return 1;
  if (check) {
    std::cout << arenas.size() << " arena descriptions are valid\n";
    return 0;
  }

  // The game's objects read the save data when created: keep that away from the
  // player's own folder.
  TempData data;
  Engine::Application::SetPersistentDataPath(data.dir.string());
  Engine::Log::SetLevel(Engine::LogLevel::Warning);

  std::set<std::string> prefabs, spots;
  for (const auto& a : arenas) {
    Author::GeneratedArena out;
    std::string error;
    if (!Author::GenerateArena(a, assets, out, error)) {
      std::cerr << error << "\n";
      ok = false;
      continue;
    }
    prefabs.insert(fs::path(out.prefabFile).filename().string());
    std::cout << out.prefabFile;
    for (size_t i = 0; i < out.areas.size(); ++i) {
      spots.insert(fs::path(out.spotFiles[i]).filename().string());
      std::cout << "  " << out.areas[i].areaName << ": " << out.areas[i].count;
    }
    std::cout << "\n";
  }
  if (!ok) return 1;
  if (clean) {
    Clean(fs::path(assets) / "prefabs/arenas", prefabs);
    Clean(fs::path(assets) / "Resources/CollectiblePositionDatas", spots);
  }
  if (!spawnerFile.empty()) {
    nlohmann::json spawner = Author::SpawnerObject(arenas);
    std::ofstream f(spawnerFile, std::ios::binary | std::ios::trunc);
    f << spawner.dump(2) << "\n";
    if (!f) {
      std::cerr << spawnerFile << ":0: cannot be written\n";
      return 1;
    }
  }
  return 0;
}
