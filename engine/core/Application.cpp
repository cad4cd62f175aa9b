/*
 * Keeps the program's folders, screen settings and quit request as process-wide state. The asset
 * and data folders are worked out on first use, from the environment or a fallback, and then
 * remembered, so a later change of the environment has no effect; a setter replaces the remembered
 * value.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

#ifndef ZELVAN_SOURCE_ASSETS
#define ZELVAN_SOURCE_ASSETS "assets"
#endif
#ifndef ZELVAN_VERSION
#define ZELVAN_VERSION "0.0.0"
#endif

namespace Engine {
namespace {
std::string g_assets;
std::string g_data;
bool g_quit = false;
}  // namespace

int Application::targetFrameRate = -1;
bool Application::isMobilePlatform = false;
bool Application::isEditor = false;
int Application::screenWidth = 1080;
int Application::screenHeight = 1920;
float Application::renderScale = 1.0f;

const std::string& Application::assetsPath() {
  if (g_assets.empty()) {
    const char* env = std::getenv("ZELVAN_ASSETS");
    // A variable that is set but empty counts as unset.
    g_assets = env && *env ? env : ZELVAN_SOURCE_ASSETS;
  }
  return g_assets;
}
// An empty path brings the lookup back: the next assetsPath() call reads the environment again.
void Application::SetAssetsPath(const std::string& path) { g_assets = path; }
std::string Application::streamingAssetsPath() { return assetsPath() + "/StreamingAssets"; }
std::string Application::resourcesPath() { return assetsPath() + "/Resources"; }

const std::string& Application::persistentDataPath() {
  if (g_data.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // With XDG_DATA_HOME unset or empty and HOME=/home/a this gives /home/a/.local/share/zelvan.
    // With neither, the folder is relative to the working directory.
    if (xdg && *xdg) g_data = std::string(xdg) + "/zelvan";
    else if (home && *home) g_data = std::string(home) + "/.local/share/zelvan";
    else g_data = "./zelvan-data";
  }
  // Checked on every call (the folder may be removed meanwhile), reported once per folder.
  static std::string reported;
  std::error_code ec;
  // An existing folder is not an error here.
  std::filesystem::create_directories(g_data, ec);
  if (ec && reported != g_data) {
    reported = g_data;
    Log::Error(Cat("cannot create data folder ", g_data, ": ", ec.message(), "; nothing will be saved"));
  }
  return g_data;
}
void Application::SetPersistentDataPath(const std::string& path) { g_data = path; }

const char* Application::version() { return ZELVAN_VERSION; }
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }

}  // namespace Engine
