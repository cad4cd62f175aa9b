#pragma once
// What a level scene is built from: the arena spawner, the arena and the theme are
// handed it when they are set up instead of reading the save and the remote
// parameters themselves. Core installs the source (it owns both).
namespace Zelvan {

struct LevelSetup {
  int level = 0;             // the saved level, from 0
  int themeIndex = 0;        // which of the arena's themes shows
  bool useStagePre = false;  // remote parameter: run the introductory arenas

  // withRemoteParameters also reads the remote parameters (which creates them on
  // first use), so only the setups that need them ask for them.
  static LevelSetup Current(bool withRemoteParameters = false) {
    return source ? source(withRemoteParameters) : LevelSetup{};
  }
  static inline LevelSetup (*source)(bool withRemoteParameters) = nullptr;
};

}  // namespace Zelvan
