#pragma once
// What a surface looks like: a shader kind, colour properties ("_BaseColor" is the
// tint every kind reads), an optional texture and a render queue. Materials are
// shared between renderers; per-renderer colours go in a MaterialPropertyBlock.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class ShaderKind {
  Lit,          // directional + ambient light, receives shadows
  Unlit,        // colour times texture, no light
  Transparent,  // lit, alpha blended, drawn back to front, casts no shadow
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material : public std::enable_shared_from_this<Material> {
 public:
  static constexpr int GeometryQueue = 2000;
  static constexpr int TransparentQueue = 3000;
  // Queues from here up are sorted back to front and blended.
  static constexpr int FirstTransparentQueue = 2501;

  explicit Material(ShaderKind kind = ShaderKind::Lit, Color baseColor = Color::white(), std::string name = "Material");
  static MaterialPtr Create(ShaderKind kind = ShaderKind::Lit, Color baseColor = Color::white(),
                            std::string name = "Material") {
    return std::make_shared<Material>(kind, baseColor, std::move(name));
  }
  // A copy with its own id (what a renderer gets when it asks for its own material).
  MaterialPtr Clone() const;

  std::string name;
  TexturePtr mainTexture;
  // Front faces only unless false (for thin planes seen from both sides).
  bool cullBackFaces = true;

  ShaderKind kind() const { return kind_; }
  void SetKind(ShaderKind kind) { kind_ = kind; }
  // -1 follows the kind: 2000 opaque, 3000 transparent.
  int renderQueue = -1;
  int RenderQueue() const;
  bool IsTransparent() const { return RenderQueue() >= FirstTransparentQueue; }

  void SetColor(int id, Color value);
  void SetColor(std::string_view name, Color value);
  // White when the material has no such colour, as an unset tint.
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const;
  bool HasColor(int id) const;
  Color color() const { return GetColor(Shader::BaseColorId); }
  void SetColor(Color value) { SetColor(Shader::BaseColorId, value); }

  uint32_t Id() const { return id_; }
  // Equal for materials a device draws alike but for their "_BaseColor", which goes
  // with each instance: such materials share one draw per mesh.
  uint64_t DrawKey() const {
    uint64_t texture = mainTexture ? mainTexture->Id() : 0;
    return (texture << 8) | (static_cast<uint64_t>(kind_) << 1) | (cullBackFaces ? 1u : 0u);
  }

 private:
  ShaderKind kind_;
  std::vector<std::pair<int, Color>> colors_;
  uint32_t id_;
};

}  // namespace Engine
