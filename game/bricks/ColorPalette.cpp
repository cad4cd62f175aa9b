/*
 * Keeps the level's palette in a static list and hands its entries to the characters by position.
 * A colour choice, from the unlocks or from Start, goes through ColorSaveHandle, which reorders
 * the list and raises OnColorSet. Each ColorSelector then pulls the entry for its sibling index
 * and tells its own listeners, so the list must be in its final order before the event is raised.
 */
#include "game/bricks/ColorPalette.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "game/contracts/GameEvents.h"

using Engine::Color;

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

void ColorHolder::OnEnable() {
  Zelvan::Events::Cosmetics::OnSaveDataHandled.Subscribe(this, &ColorHolder::OnSaveDataHandled);
  Zelvan::Events::Cosmetics::OnColorChange.Subscribe(this, &ColorHolder::OnColorChange);
}

void ColorHolder::OnDisable() {
  Zelvan::Events::Cosmetics::OnSaveDataHandled.Unsubscribe(this, &ColorHolder::OnSaveDataHandled);
  Zelvan::Events::Cosmetics::OnColorChange.Unsubscribe(this, &ColorHolder::OnColorChange);
}

void ColorHolder::OnSaveDataHandled(int, int colorIndex) { ColorSaveHandle(colorIndex); }

void ColorHolder::Start() {
  if (applyDefaultChoice) ColorSaveHandle(0);
}

// A bad index gives null, which callers must check. The error is logged once, until the next
// ColorHolder wakes.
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

// Looks for an exact colour match in PlayerMaterials only, not in NotrMaterial, and gives null
// when there is none.
std::shared_ptr<Engine::Material> ColorHolder::GetMaterial(Color color) {
  for (const AtlasPtr& so : PlayerMaterials)
    if (so->atlasColor == color) return so->atlasMaterial;
  return nullptr;
}

void ColorHolder::ColorSaveHandle(int obj) {
  // Without the reload, swaps would pile up: choosing entry 2 twice would bring the old first
  // entry back to the front.
  PlayerMaterials = AtlasHolderSO::LoadAll(PaletteFolder);  // always from the load order
  if (obj >= 0 && obj < static_cast<int>(PlayerMaterials.size())) {
    AtlasPtr first = PlayerMaterials[0];
    AtlasPtr chosen = PlayerMaterials[static_cast<size_t>(obj)];
    // The slot must be found before entry 0 is overwritten, or the search would stop at 0. From A
    // B C D, choice 2 gives C B A D; choice 0 changes nothing.
    size_t k = 0;
    while (k < PlayerMaterials.size() && PlayerMaterials[k] != chosen) ++k;
    PlayerMaterials[0] = chosen;
    PlayerMaterials[k] = first;
  } else {
    Engine::Log::Error(Engine::Cat("Colour choice ", obj, " is outside the palette of ", PlayerMaterials.size()));
  }
  // Raised even after a bad choice, so characters still take colours from the load order.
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
  entry_ = entry;
  _material = entry->atlasMaterial;
  color = entry->atlasColor;
  hasColor_ = true;
  // Raised last, so listeners that query the selector already see the new colour and material.
  onColorSet_.Raise(entry);
}
