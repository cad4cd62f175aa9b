#pragma once
// Class-wide state that must start fresh registers its reset here once, instead of
// every fixture or loader keeping its own list of statics to clear.
//
//   Scene:   cleared when a scene is activated (level-scoped statics: brick registry,
//            stage arrival counts, level-end flags), and whenever Process is cleared.
//   Process: cleared only for a fresh run (Runtime::Reset, test fixtures), for state
//            that must survive scene changes (save record, channel configuration).
//
// Registration is idempotent by name, so a static initialiser or an entry point that
// runs twice adds one entry.
namespace Engine {

enum class ResetScope { Scene, Process };

class ResetRegistry {
 public:
  using ResetFn = void (*)();
  static void Add(const char* name, ResetScope scope, ResetFn reset);
  // Scene resets in registration order.
  static void ResetScene();
  // Process and scene resets, in registration order.
  static void ResetProcess();
  static int count();
};

}  // namespace Engine
