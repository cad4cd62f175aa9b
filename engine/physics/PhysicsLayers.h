#pragma once
// The 32 named collision layers and the symmetric matrix saying which pairs of
// layers collide. Everything collides with everything by default.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class PhysicsLayers {
 public:
  static constexpr int kCount = 32;

  // Defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  PhysicsLayers();

  // Out-of-range layers are logged and ignored.
  void SetLayerName(int layer, std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  const std::string& LayerToName(int layer) const;
  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  // Mask with the bits of the named layers; unknown names are skipped.
  uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  // Bit b set when layer `layer` collides with layer b; hot path, no checks.
  uint32_t CollisionMask(int layer) const { return masks_[static_cast<unsigned>(layer) & 31u]; }
  bool Collide(int a, int b) const { return (CollisionMask(a) >> (static_cast<unsigned>(b) & 31u)) & 1u; }

  static bool IsValid(int layer) { return layer >= 0 && layer < kCount; }

 private:
  std::array<std::string, kCount> names_;
  std::array<uint32_t, kCount> masks_;
};

}  // namespace Engine
