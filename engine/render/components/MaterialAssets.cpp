/*
 * Turns JSON descriptions into materials and keeps those loaded from files in a cache shared by
 * all callers. Load checks the path, resolves it to a file, looks in the cache, and on a miss
 * parses the file and hands it to FromJson, which does the building for inline descriptions too.
 * FromField picks between the two by the JSON type. Inline materials never enter the cache, so
 * each FromJson call builds a new one.
 */
#include "engine/render/components/MaterialAssets.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Resources.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

std::mutex g_cacheMutex;
// Keyed on the full file path, so two assets folders never share an entry.
std::unordered_map<std::string, MaterialPtr> g_cache;

// Content paths stay inside the Resources folder.
bool SafeResourcePath(const std::string& path) {
  // Backslashes are refused because not every platform splits a path at them, which could hide a
  // ".." from the loop below.
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  // Compares whole path parts, so "a..b/Stage" passes while "Materials/../Stage" does not.
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}

// Leaves `out` untouched when the text names no kind.
bool ParseKind(const std::string& text, ShaderKind& out) {
  if (text == "lit") out = ShaderKind::Lit;
  else if (text == "unlit") out = ShaderKind::Unlit;
  else if (text == "transparent") out = ShaderKind::Transparent;
  else return false;
  return true;
}

}  // namespace

MaterialPtr MaterialAssets::FromJson(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) {
    Log::Error(Cat("Material ", where, " is not a JSON object"));
    return nullptr;
  }
  ShaderKind kind = ShaderKind::Lit;
  if (auto it = j.find("kind"); it != j.end()) {
    if (!it->is_string() || !ParseKind(it->get<std::string>(), kind)) {
      Log::Error(Cat("Material ", where, ": kind must be \"lit\", \"unlit\" or \"transparent\""));
      return nullptr;
    }
  }
  Color color = Color::white();
  // A missing colour stays white, but a malformed one fails the whole material, unlike a bad entry
  // in "colors", which is only skipped.
  if (auto it = j.find("color"); it != j.end() && !ParseColor(*it, color)) {
    Log::Error(Cat("Material ", where, ": color must be [r, g, b(, a)] or \"#rrggbb(aa)\""));
    return nullptr;
  }
  std::string name = where;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
  MaterialPtr m = Material::Create(kind, color, name);
  if (auto it = j.find("colors"); it != j.end() && it->is_object()) {
    for (auto c = it->begin(); c != it->end(); ++c) {
      Color value;
      if (ParseColor(*c, value)) m->SetColor(c.key(), value);
      else Log::Warning(Cat("Material ", where, ": colour '", c.key(), "' has the wrong shape; skipped"));
    }
  }
  // These fields are ignored without a log line when their type is wrong: a renderQueue of 2000.5
  // leaves the material's own value in place.
  if (auto it = j.find("renderQueue"); it != j.end() && it->is_number_integer()) m->renderQueue = it->get<int>();
  if (auto it = j.find("cullBackFaces"); it != j.end() && it->is_boolean()) m->cullBackFaces = it->get<bool>();
  if (auto it = j.find("texture"); it != j.end() && it->is_string()) {
    std::string tex = it->get<std::string>();
    std::string file = Resources::FileOf(tex);  // logs a path that leaves the folder
    if (file.empty())
      Log::Error(Cat("Material ", where, ": texture '", tex, "' not found under Resources; drawn untextured"));
    else m->mainTexture = Texture::Load(file);  // logs a file that is not an image
  }
  return m;
}

MaterialPtr MaterialAssets::Load(const std::string& path) {
  if (!SafeResourcePath(path)) {
    Log::Error(Cat("Material asset path '", path, "' is not a plain path under Resources"));
    return nullptr;
  }
  std::string file = Resources::FileOf(path);
  if (file.empty()) {
    Log::Error(Cat("Material asset '", path, "' not found under ", Application::resourcesPath()));
    return nullptr;
  }
  // Held through parsing and building, so two threads asking for one file cannot build it twice.
  // The mutex is not recursive, so FromJson must not call back into Load or ClearCache.
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  if (auto it = g_cache.find(file); it != g_cache.end()) return it->second;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON comes back as a discarded value. A file that cannot be
  // read gives empty text and ends up there too.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error(Cat("Material asset '", path, "' is not valid JSON"));
    return nullptr;
  }
  // Names the material after its file, "Stage" for Materials/Stage.json; otherwise FromJson would
  // fall back to the quoted path. The object check matters because indexing an array by a string
  // key throws.
  if (j.is_object() && !j.contains("name")) j["name"] = std::filesystem::path(file).stem().string();
  MaterialPtr m = FromJson(j, Cat("'", path, "'"));
  // A bad file is not cached: fixing it and loading again works.
  if (m) g_cache.emplace(file, m);
  return m;
}

MaterialPtr MaterialAssets::FromField(const nlohmann::json& value, const std::string& where) {
  if (value.is_string()) return Load(value.get<std::string>());
  if (value.is_object()) return FromJson(value, where);
  Log::Error(Cat("Material ", where, " must be an asset path or an inline description"));
  return nullptr;
}

// The next Load of a path reads its file again and gives a new material, distinct from the one
// renderers may still hold.
void MaterialAssets::ClearCache() {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  g_cache.clear();
}

}  // namespace Engine
