/*
 * Holds the process-wide table of component types, searchable by name or by C++ type, and parses
 * authored colours. The `types` vector owns the entries on the heap while both maps keep plain
 * pointers to them, so an entry stays at its address as the vector grows. That matters because the
 * builder goes on filling fields and methods through the reference that Add returns.
 */
#include "engine/core/Registry.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"

namespace Engine {

// A function-local static is built on first use, so registrations made from static initialisers
// work in whatever order the files are initialised.
Registry::Tables& Registry::tables() {
  static Tables t;
  return t;
}

TypeEntry& Registry::Add(TypeEntry entry) {
  Tables& t = tables();
  // Assigning into the existing entry keeps its address, so entry pointers from earlier lookups
  // stay valid and see the new contents.
  if (auto it = t.byName.find(entry.name); it != t.byName.end()) {
    // Registering twice (tests, several runners) replaces the old table.
    *it->second = std::move(entry);
    t.byType[it->second->type] = it->second;
    return *it->second;
  }
  t.types.push_back(std::make_unique<TypeEntry>(std::move(entry)));
  TypeEntry* e = t.types.back().get();
  t.byName[e->name] = e;
  t.byType[e->type] = e;
  return *e;
}

const TypeEntry* Registry::Find(const std::string& name) {
  auto& m = tables().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

const TypeEntry* Registry::Find(std::type_index type) {
  auto& m = tables().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::TypeNames() {
  std::vector<std::string> names;
  for (auto& t : tables().types) names.push_back(t->name);
  std::sort(names.begin(), names.end());
  return names;
}

// The first match wins, so a field registered before the builder's Base() call hides a base field
// of the same name.
const FieldEntry* TypeEntry::FindField(const std::string& field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const MethodEntry* TypeEntry::FindMethod(const std::string& method) const {
  for (auto& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

bool ParseColor(const nlohmann::json& j, Color& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (auto& v : j)
      if (!v.is_number()) return false;
    // Array components are stored as given, neither scaled nor clamped; a missing alpha means
    // opaque.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Reads two hex digits at `at` and scales the byte to 0..1: in "#FF8000", hex(3) reads "80",
    // 128, giving about 0.502.
    auto hex = [&](size_t at, float& v) {
      unsigned int x = 0;
      for (size_t i = at; i < at + 2; ++i) {
        char ch = s[i];
        x <<= 4;
        if (ch >= '0' && ch <= '9') x |= static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f') x |= static_cast<unsigned>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') x |= static_cast<unsigned>(ch - 'A' + 10);
        else return false;
      }
      v = static_cast<float>(x) / 255.0f;
      return true;
    };
    // Parsed into a temporary so that a bad digit in a later channel leaves `out` unchanged.
    Color c;
    if (!hex(1, c.r) || !hex(3, c.g) || !hex(5, c.b)) return false;
    c.a = 1.0f;
    if (s.size() == 9 && !hex(7, c.a)) return false;
    out = c;
    return true;
  }
  return false;
}

}  // namespace Engine
