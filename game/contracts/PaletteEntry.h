#pragma once
// A palette entry (a character colour with its material) and the contracts through
// which coloured components learn their character's entry.
#include <memory>
#include <string>
#include <vector>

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
  static constexpr const char* PlayerPaletteFolder = "Materials/PlayerAtlasColors";
  // The first entry of the player palette folder, in load order, whose colour equals m.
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
