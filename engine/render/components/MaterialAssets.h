#pragma once
// Material assets: small JSON files under assets/Resources, loaded once per path and
// shared by every renderer that names them (so equal paths give the same material,
// and a colour change on it shows everywhere).
//
//   Resources/Materials/Stage.json:
//   { "kind": "lit" | "unlit" | "transparent", "color": [r, g, b, a] | "#rrggbb(aa)",
//     "texture": "Textures/Stage.png",          // optional, under Resources
//     "colors": { "_EmissionColor": [r, g, b] },  // optional, more colour properties
//     "renderQueue": 2000, "cullBackFaces": true }   // optional
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/render/Material.h"

namespace Engine {

class MaterialAssets {
 public:
  // "Materials/Stage" or "Materials/Stage.json", relative to assets/Resources. The
  // same material for the same file; null with an error when the file is missing,
  // not a material, or the path leaves the Resources folder.
  static MaterialPtr Load(const std::string& path);
  // A material from an inline description (the file format above); `where` names it
  // in log lines. Null with an error for a bad description.
  static MaterialPtr FromJson(const nlohmann::json& description, const std::string& where);
  // Either form: a string is an asset path, an object an inline description.
  static MaterialPtr FromField(const nlohmann::json& value, const std::string& where);
  // Forgets loaded assets (tests that rewrite them; a changed assets folder).
  static void ClearCache();
};

}  // namespace Engine
