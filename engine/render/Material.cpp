/*
 * Holds a material's colours as a short list of id and value pairs, and hands out material ids.
 * Names are turned into ids by Shader::PropertyToID, so both forms of each call reach the same
 * entry.
 */
#include "engine/render/Material.h"

#include <atomic>

#include "engine/render/Shader.h"

namespace Engine {

namespace {
uint32_t NextMaterialId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}
}  // namespace

Material::Material(ShaderKind kind, Color baseColor, std::string name_)
    : name(std::move(name_)), kind_(kind), id_(NextMaterialId()) {
  colors_.push_back({Shader::BaseColorId, baseColor});
}

MaterialPtr Material::Clone() const {
  // The copy constructor also copies id_, so a new id must replace it or the two materials could
  // not be told apart. The mainTexture pointer is copied, so both share one texture.
  auto m = std::make_shared<Material>(*this);
  m->id_ = NextMaterialId();
  return m;
}

int Material::RenderQueue() const {
  // An explicit queue wins over the kind: a Lit material set to 2600 counts as transparent in
  // IsTransparent.
  if (renderQueue >= 0) return renderQueue;
  return kind_ == ShaderKind::Transparent ? TransparentQueue : GeometryQueue;
}

void Material::SetColor(int id, Color value) {
  for (auto& [k, v] : colors_)
    if (k == id) {
      v = value;
      return;
    }
  colors_.push_back({id, value});
}

void Material::SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }

Color Material::GetColor(int id) const {
  for (const auto& [k, v] : colors_)
    if (k == id) return v;
  return Color::white();
}

Color Material::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }

bool Material::HasColor(int id) const {
  for (const auto& [k, v] : colors_)
    if (k == id) return true;
  return false;
}

}  // namespace Engine
