#pragma once
// The publisher framework's bootstrap: reads the channel configuration once per
// process, picks the channel entry, sets the test switches, then hands back. Also
// loads streaming assets and web text, and routes the back key.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/publisher/GameConfigs.h"
#include "game/util/SingletonComponent.h"

namespace Quilm {

class GameCtrl : public SingletonComponent<GameCtrl> {
 public:
  static constexpr const char* kTypeName = "Quilm.GameCtrl";
  static constexpr const char* gameConfigPath = "gameconfig.json";

  // Loads once; later calls call back at once.
  void LoadGame(std::function<void()> onLoaded);
  static bool isFirstLoaded() { return isFirstLoaded_; }
  static bool testMode() { return testMode_; }

  // "<streaming assets>/name" as a file:/// URL; blank names call back with "".
  void LoadStreamingAsset(const std::string& assetPath, std::function<void(const std::string&)> callback);
  // GET a URL as text. file:// URLs are read from disk; other schemes need the
  // network layer, and fail with a log line until it exists.
  void LoadWebText(const std::string& url, std::function<void(const std::string&)> callback);
  static std::string StreamingAssetUrl(const std::string& assetPath);

  static std::optional<GameConfigs> gameConfig;
  static inline Engine::Event<> OnEscapeKey;

  // Runs each back-key handler; one that throws is logged and dropped.
  static void HandleEscapeKey();
  static void ResetForTests();

 private:
  Engine::Routine LoadText(std::string url, std::function<void(const std::string&)> callback);
  void OnConfigLoaded();
  static bool isFirstLoaded_;
  static bool testMode_;
  static std::function<void()> onFirstLoaded_;
};

}  // namespace Quilm
