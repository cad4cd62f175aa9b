/*
 * Resolves resource paths to files under Application::resourcesPath(), reads them and lists
 * folders. FileOf and ListFolder both pass their argument through Safe before touching the disk,
 * and LoadText relies on FileOf for that. A refused path is logged, while a missing file just
 * gives an empty result.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {
namespace fs = std::filesystem;
namespace {
// Checks the text alone, without looking at the disk. Whole components are compared with "..", so
// "a/../b" is refused but "a..b" passes.
bool Safe(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(path))
    if (part == "..") return false;
  return true;
}
}  // namespace

std::string Resources::FileOf(const std::string& path) {
  if (!Safe(path)) {
    Log::Error(Cat("Refusing resource path '", path, "': it must stay inside the resources folder"));
    return {};
  }
  fs::path base = fs::path(Application::resourcesPath()) / path;
  // The order sets priority: the exact name first, then .json before .txt and the images.
  for (const char* ext : {"", ".json", ".txt", ".png", ".jpg"}) {
    fs::path p = base;
    // Appends rather than replacing an extension, so "Level1.2" becomes "Level1.2.json" and keeps
    // its dot.
    p += ext;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::string file = FileOf(path);
  if (file.empty()) return std::nullopt;
  // Binary mode keeps the bytes as stored, without line-ending translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Resources::ListFolder(const std::string& folder) {
  std::vector<std::string> out;
  if (!Safe(folder)) {
    Log::Error(Cat("Refusing resource folder '", folder, "'"));
    return out;
  }
  std::error_code ec;
  fs::path dir = fs::path(Application::resourcesPath()) / folder;
  // A folder that can't be opened sets `ec`, which skips the loop and returns an empty list.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    fs::path name = it->path().filename();
    // Files differing only in extension yield the same path twice: Notr.json and Notr.png both
    // become "Materials/Notr".
    out.push_back(folder + "/" + name.replace_extension().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace Engine
