#pragma once
// The character colours of a level: the loaded palette, the neutral grey, the rule
// that puts the player's colour first, and the selector on each character's root.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/contracts/PaletteEntry.h"

namespace Zelvan::DataHolders {

class ColorHolder : public Engine::Behaviour {
 public:
  static constexpr const char* PaletteFolder = AtlasHolderSO::PlayerPaletteFolder;
  static constexpr const char* NotrPath = "Materials/Notr";
  static inline std::vector<AtlasPtr> PlayerMaterials;
  static inline AtlasPtr NotrMaterial;
  static inline const Engine::Color NotrColor{0.632f, 0.632f, 0.632f, 1.0f};
  static int BaseColor();
  static inline Engine::Event<> OnColorSet;

  // For scenes without the unlocks: entry 0 is the player's colour from the start.
  bool applyDefaultChoice = false;

  static AtlasPtr GetAtlas(int index);
  static std::shared_ptr<Engine::Material> GetMaterial(Engine::Color color);
  static Engine::Color GetColor(const AtlasPtr& entry) { return entry ? entry->atlasColor : Engine::Color{}; }
  // Puts entry `obj` of the load order first (a swap with entry 0) and tells everyone.
  static void ColorSaveHandle(int obj);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  // The unlocks' announcements: the colour index is the choice.
  void OnSaveDataHandled(int brickStyle, int colorIndex);
  void OnColorChange(int colorIndex) { ColorSaveHandle(colorIndex); }
};

}  // namespace Zelvan::DataHolders

// On each character's root: takes the palette entry of its sibling index.
class ColorSelector : public Engine::Behaviour, public IColorSelector {
 public:
  Engine::Event<const AtlasPtr&>& OnColorSet() override { return onColorSet_; }
  Engine::Color Color() const override { return color; }
  const std::shared_ptr<Engine::Material>& material() const { return _material; }
  bool hasColor() const { return hasColor_; }
  // The palette entry taken; none until the palette is set.
  const AtlasPtr& entry() const { return entry_; }

  void OnEnable() override;
  void OnDisable() override;
  void ColorHolderOnColorSet();

  Engine::Color color;

 private:
  std::shared_ptr<Engine::Material> _material;
  Engine::Event<const AtlasPtr&> onColorSet_;
  AtlasPtr entry_;
  bool hasColor_ = false;
};
