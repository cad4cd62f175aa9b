#pragma once
// A fresh game for a benchmark: an empty runtime, the game's types, and a data folder
// of its own (removed again afterwards), so a run never reads or writes real saves.
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameTypes.h"

namespace Bench {

struct GameWorld {
  std::filesystem::path data;
  explicit GameWorld(const std::string& folder) {
    Engine::Runtime::Reset();
    Engine::Log::SetLevel(Engine::LogLevel::Error);
    data = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Engine::PlayerPrefs::Close();
    Engine::Application::SetPersistentDataPath(data.string());
    Zelvan::RegisterGameTypes();
  }
  ~GameWorld() {
    Engine::Runtime::Reset();
    Engine::PlayerPrefs::Close();
    std::filesystem::remove_all(data);
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;
};

}  // namespace Bench
