/*
 * Maps layer names to bit positions 0 to 31 and back, using one table that SetLayerName can change
 * at run time, so lookups and masks follow the current names.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace Engine {
namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty strings, so without this test an empty name would match one of them.
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < 32 ? Names()[static_cast<size_t>(layer)] : none;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer < 0 || layer >= 32) {
    Log::Error(Cat("Layer index out of range: ", layer));
    return;
  }
  Names()[static_cast<size_t>(layer)] = name;
}

int LayerMask::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit; with the starting table, {"Water", "UI"} gives 16 | 32 = 48.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

}  // namespace Engine
