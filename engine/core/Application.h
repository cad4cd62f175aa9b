#pragma once
// Where the game's files live. Every path is overridable so tests and the command
// line can point the game at their own folders.
#include <string>

namespace Engine {

class Application {
 public:
  // assets/ of the source tree unless ZELVAN_ASSETS or SetAssetsPath says otherwise.
  static const std::string& assetsPath();
  static void SetAssetsPath(const std::string& path);
  // assets/StreamingAssets
  static std::string streamingAssetsPath();
  // assets/Resources
  static std::string resourcesPath();
  // $XDG_DATA_HOME/zelvan (or ~/.local/share/zelvan) unless overridden; created on first use.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);

  static int targetFrameRate;
  static bool isMobilePlatform;  // false on desktop: mobile-only input rules stay off
  static bool isEditor;          // never true in our builds
  static int screenWidth;        // window (or headless canvas) size in pixels
  static int screenHeight;
  // Fraction of the window the 3D scene is drawn at before it is scaled up.
  static float renderScale;
  static const char* version();
  // Set by the runner; a request from the game to end the program.
  static void Quit();
  static bool quitRequested();
};

}  // namespace Engine
