#pragma once
// The character colours: palette entries with their materials, the neutral grey,
// the rule that puts the player's colour first, and the contracts through which
// coloured components learn their character's colour.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Engine {
class Material;
}

// One palette entry (an authored asset under Resources).
class AtlasHolderSO {
 public:
  std::string path;
  Engine::Color atlasColor;
  std::shared_ptr<Engine::Material> atlasMaterial;

  Engine::Color GetColor() const { return atlasColor; }
  const std::shared_ptr<Engine::Material>& GetMaterial() const { return atlasMaterial; }
  // The first entry of the folder, in load order, whose colour equals m.
  static std::shared_ptr<AtlasHolderSO> GetSoFromColor(Engine::Color m);
  // Loads (once; later calls return the same asset) "<path>.json":
  //   { "atlasColor": "#rrggbb" | [r, g, b, a], "material": { "kind": "lit" } }
  static std::shared_ptr<AtlasHolderSO> Load(const std::string& path);
  // Every entry of a resource folder, in load order.
  static std::vector<std::shared_ptr<AtlasHolderSO>> LoadAll(const std::string& folder);
};

using AtlasPtr = std::shared_ptr<AtlasHolderSO>;

namespace Zelvan::Utility {
class IColorChanger {
 public:
  virtual ~IColorChanger() = default;
  virtual void ChangeColor(Engine::Color c) = 0;
};
}  // namespace Zelvan::Utility

class IAtlasChanger {
 public:
  virtual ~IAtlasChanger() = default;
  virtual void ChangeMaterial(const std::shared_ptr<Engine::Material>& m) = 0;
};

namespace Zelvan::DataHolders {

class ColorHolder : public Engine::Behaviour {
 public:
  static constexpr const char* PaletteFolder = "Materials/PlayerAtlasColors";
  static constexpr const char* NotrPath = "Materials/Notr";
  static inline std::vector<AtlasPtr> PlayerMaterials;
  static inline AtlasPtr NotrMaterial;
  static inline const Engine::Color NotrColor{0.632f, 0.632f, 0.632f, 1.0f};
  static int BaseColor();
  static inline Engine::Event<> OnColorSet;

  // Until the unlocks announce the player's choice, the scene asks for entry 0.
  bool applyDefaultChoice = false;

  static AtlasPtr GetAtlas(int index);
  static std::shared_ptr<Engine::Material> GetMaterial(Engine::Color color);
  static Engine::Color GetColor(const AtlasPtr& entry) { return entry ? entry->atlasColor : Engine::Color{}; }
  // Puts entry `obj` of the load order first (a swap with entry 0) and tells everyone.
  static void ColorSaveHandle(int obj);

  void Awake() override;
  void Start() override;
};

}  // namespace Zelvan::DataHolders

class IColorSelector {
 public:
  virtual ~IColorSelector() = default;
  virtual Engine::Event<const AtlasPtr&>& OnColorSet() = 0;
  virtual Engine::Color Color() const = 0;
};

namespace Zelvan::Entity::Collectibles::Collectors {

class IColorReceiver {
 public:
  virtual ~IColorReceiver() = default;
  virtual IColorSelector* _colorSelector() const = 0;
  virtual const std::shared_ptr<Engine::Material>& mat() const = 0;
  virtual Engine::Color color() const = 0;
  virtual void ColorSelectorOnOnColorSet(const AtlasPtr& so) = 0;
};

}  // namespace Zelvan::Entity::Collectibles::Collectors

// On each character's root: takes the palette entry of its sibling index.
class ColorSelector : public Engine::Behaviour, public IColorSelector {
 public:
  Engine::Event<const AtlasPtr&>& OnColorSet() override { return onColorSet_; }
  Engine::Color Color() const override { return color; }
  const std::shared_ptr<Engine::Material>& material() const { return _material; }
  bool hasColor() const { return hasColor_; }

  void OnEnable() override;
  void OnDisable() override;
  void ColorHolderOnColorSet();

  Engine::Color color;

 private:
  std::shared_ptr<Engine::Material> _material;
  Engine::Event<const AtlasPtr&> onColorSet_;
  bool hasColor_ = false;
};
