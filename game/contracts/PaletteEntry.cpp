/*
 * Loads palette entries from JSON resources and finds them by colour. Everything goes through
 * Load, whose cache hands out one shared entry per path, so all users of a colour share one
 * material.
 */
#include "game/contracts/PaletteEntry.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"

using Engine::Color;

AtlasPtr AtlasHolderSO::Load(const std::string& path) {
  static std::map<std::string, AtlasPtr> cache;  // assets load once, like any engine asset
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  AtlasPtr so;
  if (auto text = Engine::Resources::LoadText(path)) {
    // Parsing without exceptions yields a discarded value on bad JSON, which then fails the
    // is_object test.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    Color c;
    if (j.is_object() && j.contains("atlasColor") && Engine::ParseColor(j["atlasColor"], c)) {
      so = std::make_shared<AtlasHolderSO>();
      so->path = path;
      so->atlasColor = c;
      so->atlasMaterial = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit, c, path);
    }
  }
  if (!so) Engine::Log::Error(Engine::Cat("Palette entry '", path, "' is missing or has no atlasColor"));
  // Failures are cached as null too, so a bad path is read and logged once.
  cache[path] = so;
  return so;
}

std::vector<AtlasPtr> AtlasHolderSO::LoadAll(const std::string& folder) {
  std::vector<AtlasPtr> out;
  // Entries that fail to load are skipped, so positions in the result count only the loaded ones.
  for (const std::string& p : Engine::Resources::ListFolder(folder))
    if (AtlasPtr so = Load(p)) out.push_back(so);
  return out;
}

AtlasPtr AtlasHolderSO::GetSoFromColor(Color m) {
  for (const AtlasPtr& so : LoadAll(PlayerPaletteFolder))
    if (so->atlasColor == m) return so;
  return nullptr;
}
