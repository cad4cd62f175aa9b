/*
 * Keeps layer names and one 32-bit collision mask per layer, where bit b of row a says whether a
 * and b collide. Names turn into indices through NameToLayer, which GetMask uses to combine bits.
 * The named setters check their indices, while Collide reads the rows directly.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/core/Log.h"

namespace Engine {

PhysicsLayers::PhysicsLayers() {
  masks_.fill(0xFFFFFFFFu);
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

void PhysicsLayers::SetLayerName(int layer, std::string_view name) {
  if (!IsValid(layer)) {
    Log::Error(Cat("Physics: layer ", layer, " is out of range 0..31; name '", name, "' ignored"));
    return;
  }
  names_[layer] = std::string(name);
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
  static const std::string none;
  return IsValid(layer) ? names_[layer] : none;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  // Among duplicate names the lowest layer wins.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // With the default names, "Default" and "Water" give 1 | 16 = 17.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void PhysicsLayers::SetLayerCollision(int a, int b, bool collide) {
  if (!IsValid(a) || !IsValid(b)) {
    Log::Error(Cat("Physics: layer collision ", a, " x ", b, " is out of range 0..31; ignored"));
    return;
  }
  // Called for both orders, since Collide(a, b) reads only row a.
  auto set = [&](int row, int col) {
    if (collide) masks_[row] |= 1u << col;
    else masks_[row] &= ~(1u << col);
  };
  set(a, b);
  set(b, a);
}

bool PhysicsLayers::GetLayerCollision(int a, int b) const {
  if (!IsValid(a) || !IsValid(b)) return false;
  return Collide(a, b);
}

}  // namespace Engine
