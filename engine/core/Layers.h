#pragma once
// The 32 named layers shared by rendering, physics and the scene files.
#include <initializer_list>
#include <string>

namespace Engine {

class LayerMask {
 public:
  // -1 when no layer has that name.
  static int NameToLayer(const std::string& name);
  static const std::string& LayerToName(int layer);
  static void SetLayerName(int layer, const std::string& name);
  static int GetMask(std::initializer_list<const char*> names);
  static constexpr int Everything = ~0;
  static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
};

}  // namespace Engine
