/*
 * Keeps colour overrides in a fixed array whose first count_ entries are live. SetColor, GetColor
 * and comparison go through Find, which keeps ids unique.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace Engine {

int MaterialPropertyBlock::Find(int id) const {
  for (int i = 0; i < count_; ++i)
    if (entries_[i].id == id) return i;
  return -1;
}

void MaterialPropertyBlock::SetColor(int id, Color value) {
  int i = Find(id);
  if (i >= 0) {
    entries_[i].value = value;
    return;
  }
  // Checked after Find, so a full block can still change the colours it already holds; a ninth id
  // is refused.
  if (count_ == Capacity) {
    Log::Error(
        Cat("MaterialPropertyBlock: more than ", Capacity, " colours, '", Shader::PropertyName(id), "' dropped"));
    return;
  }
  entries_[count_++] = {id, value};
}

void MaterialPropertyBlock::SetColor(std::string_view name, Color value) {
  SetColor(Shader::PropertyToID(name), value);
}

Color MaterialPropertyBlock::GetColor(int id) const {
  int i = Find(id);
  return i >= 0 ? entries_[i].value : Color::clear();
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }

// Order does not matter: red then blue equals blue then red when the ids match. Ids are unique and
// the counts equal, so checking one direction is enough.
bool MaterialPropertyBlock::operator==(const MaterialPropertyBlock& o) const {
  if (count_ != o.count_) return false;
  for (int i = 0; i < count_; ++i) {
    int j = o.Find(entries_[i].id);
    if (j < 0 || o.entries_[j].value != entries_[i].value) return false;
  }
  return true;
}

}  // namespace Engine
