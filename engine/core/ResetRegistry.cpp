/*
 * Keeps one process-wide list of reset callbacks and runs either the scene-scoped ones or the
 * whole list, in registration order. Callbacks must not add new names while a reset runs, since
 * growing the vector invalidates the loop's iterators.
 */
#include "engine/core/ResetRegistry.h"

#include <cstring>
#include <vector>

namespace Engine {

namespace {
struct Entry {
  // Only the pointer is stored, so the text must outlive the list, as a string literal does.
  const char* name;
  ResetScope scope;
  ResetRegistry::ResetFn reset;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

void ResetRegistry::Add(const char* name, ResetScope scope, ResetFn reset) {
  for (Entry& e : Entries()) {
    // Compares text, not addresses; a repeated name updates its entry in place and keeps its
    // position in the order.
    if (std::strcmp(e.name, name) == 0) {
      e.scope = scope;
      e.reset = reset;
      return;
    }
  }
  Entries().push_back({name, scope, reset});
}

void ResetRegistry::ResetScene() {
  for (const Entry& e : Entries())
    if (e.scope == ResetScope::Scene) e.reset();
}

void ResetRegistry::ResetProcess() {
  for (const Entry& e : Entries()) e.reset();
}

int ResetRegistry::count() { return static_cast<int>(Entries().size()); }

}  // namespace Engine
