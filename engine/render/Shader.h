#pragma once
// Shader property names as small integers. The ids are stable for the life of
// the process; the well-known names below are registered first, so their ids are
// also the same from run to run.
#include <string>
#include <string_view>

namespace Engine {

class Shader {
 public:
  static constexpr int BaseColorId = 0;      // "_BaseColor": the tint every shader kind reads
  static constexpr int EmissionColorId = 1;  // "_EmissionColor"
  static constexpr int MainTexId = 2;        // "_MainTex"

  // Same name, same id; thread safe.
  static int PropertyToID(std::string_view name);
  // The name behind an id, or "" for an id never handed out.
  static std::string PropertyName(int id);
};

}  // namespace Engine
