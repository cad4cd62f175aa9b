#pragma once
// Per-renderer overrides of material colours. A renderer with a block draws with
// the block's value where it has one and the material's elsewhere, so one shared
// material can show many colours without being cloned (and without breaking
// instancing: the colour travels per instance). Fixed capacity, never allocates.
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

class MaterialPropertyBlock {
 public:
  static constexpr int Capacity = 8;

  void SetColor(int id, Color value);
  void SetColor(std::string_view name, Color value);
  // The block's value, or clear (0,0,0,0) when it holds none for the id.
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const;
  bool HasColor(int id) const { return Find(id) >= 0; }
  bool IsEmpty() const { return count_ == 0; }
  void Clear() { count_ = 0; }

  bool operator==(const MaterialPropertyBlock& o) const;

 private:
  int Find(int id) const;
  struct Entry {
    int id;
    Color value;
  };
  Entry entries_[Capacity] = {};
  int count_ = 0;
};

}  // namespace Engine
