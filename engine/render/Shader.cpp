/*
 * Interns shader property names in one process-wide table: a map answers name to id, and a vector
 * indexed by id answers the reverse. The table is built on first use, and both public lookups hold
 * its mutex.
 */
#include "engine/render/Shader.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace {
struct PropertyNames {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
  PropertyNames() {
    // Order matters: an id is the vector size at insertion, so these get 0, 1 and 2, matching the
    // constants in Shader.
    for (const char* n : {"_BaseColor", "_EmissionColor", "_MainTex"}) Add(n);
  }
  // Takes no lock and checks for no duplicate; PropertyToID does both first.
  int Add(std::string_view name) {
    int id = static_cast<int>(names.size());
    names.emplace_back(name);
    ids.emplace(std::string(name), id);
    return id;
  }
};
PropertyNames& GetPropertyNames() {
  static PropertyNames names;
  return names;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
  PropertyNames& r = GetPropertyNames();
  std::lock_guard lock(r.mutex);
  auto it = r.ids.find(std::string(name));
  return it != r.ids.end() ? it->second : r.Add(name);
}

std::string Shader::PropertyName(int id) {
  PropertyNames& r = GetPropertyNames();
  std::lock_guard lock(r.mutex);
  return id >= 0 && id < static_cast<int>(r.names.size()) ? r.names[id] : std::string();
}

}  // namespace Engine
