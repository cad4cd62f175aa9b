#include "game/bricks/ColorPalette.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

using Engine::Color;

AtlasPtr AtlasHolderSO::Load(const std::string& path) {
  static std::map<std::string, AtlasPtr> cache;  // assets load once, like any engine asset
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  AtlasPtr so;
  if (auto text = Engine::Resources::LoadText(path)) {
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
  cache[path] = so;
  return so;
}

std::vector<AtlasPtr> AtlasHolderSO::LoadAll(const std::string& folder) {
  std::vector<AtlasPtr> out;
  for (const std::string& p : Engine::Resources::ListFolder(folder))
    if (AtlasPtr so = Load(p)) out.push_back(so);
  return out;
}

AtlasPtr AtlasHolderSO::GetSoFromColor(Color m) {
  for (const AtlasPtr& so : LoadAll(Zelvan::DataHolders::ColorHolder::PaletteFolder))
    if (so->atlasColor == m) return so;
  return nullptr;
}

namespace Zelvan::DataHolders {
namespace {
bool g_shortPaletteReported = false;
}

int ColorHolder::BaseColor() {
  static int id = Engine::Shader::PropertyToID("_BaseColor");
  return id;
}

void ColorHolder::Awake() {
  PlayerMaterials = AtlasHolderSO::LoadAll(PaletteFolder);
  NotrMaterial = AtlasHolderSO::Load(NotrPath);
  g_shortPaletteReported = false;
}

void ColorHolder::Start() {
  if (applyDefaultChoice) ColorSaveHandle(0);
}

AtlasPtr ColorHolder::GetAtlas(int index) {
  if (index < 0 || index >= static_cast<int>(PlayerMaterials.size())) {
    if (!g_shortPaletteReported) {
      g_shortPaletteReported = true;
      Engine::Log::Error(Engine::Cat("The palette has ", PlayerMaterials.size(), " entries; entry ", index,
                                     " is missing, so some characters stay uncoloured"));
    }
    return nullptr;
  }
  return PlayerMaterials[static_cast<size_t>(index)];
}

std::shared_ptr<Engine::Material> ColorHolder::GetMaterial(Color color) {
  for (const AtlasPtr& so : PlayerMaterials)
    if (so->atlasColor == color) return so->atlasMaterial;
  return nullptr;
}

void ColorHolder::ColorSaveHandle(int obj) {
  PlayerMaterials = AtlasHolderSO::LoadAll(PaletteFolder);  // always from the load order
  if (obj >= 0 && obj < static_cast<int>(PlayerMaterials.size())) {
    AtlasPtr first = PlayerMaterials[0];
    AtlasPtr chosen = PlayerMaterials[static_cast<size_t>(obj)];
    size_t k = 0;
    while (k < PlayerMaterials.size() && PlayerMaterials[k] != chosen) ++k;
    PlayerMaterials[0] = chosen;
    PlayerMaterials[k] = first;
  } else {
    Engine::Log::Error(Engine::Cat("Colour choice ", obj, " is outside the palette of ", PlayerMaterials.size()));
  }
  OnColorSet.Raise();
}

}  // namespace Zelvan::DataHolders

void ColorSelector::OnEnable() {
  Zelvan::DataHolders::ColorHolder::OnColorSet.Subscribe(this, &ColorSelector::ColorHolderOnColorSet);
}
void ColorSelector::OnDisable() {
  Zelvan::DataHolders::ColorHolder::OnColorSet.Unsubscribe(this, &ColorSelector::ColorHolderOnColorSet);
}

void ColorSelector::ColorHolderOnColorSet() {
  AtlasPtr entry = Zelvan::DataHolders::ColorHolder::GetAtlas(transform()->GetSiblingIndex());
  if (!entry) return;
  _material = entry->atlasMaterial;
  color = entry->atlasColor;
  hasColor_ = true;
  onColorSet_.Raise(entry);
}
