#pragma once
// A fresh game process for each test: engine reset, every class-wide game state
// back to its start, a private data folder and the real authored assets.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace TestSupport {

class GameTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Forgets everything in memory, as a new process would, keeping the data folder.
  void SimulateRestart();
  // Boots from scene 0 and runs until a level scene (or maxFrames) is active.
  bool BootToLevel(int maxFrames = 60);
  // Starts the level as the start screen's tap does (the in-game canvas comes on).
  void StartLevel();
  // Stops the opponents' controllers, for tests of bricks and stacks that need the
  // opponents standing where they started.
  void HoldOpponents();
  // Copies the real assets into the private assets folder so a test can change them.
  void UseAssetCopy();
  std::string activeSceneName() const;
  int activeBuildIndex() const;
};

}  // namespace TestSupport
