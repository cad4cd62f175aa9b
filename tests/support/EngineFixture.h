#pragma once
// A fresh engine for each test: the services started (once per process, as the runner
// starts them), objects, scenes, the clock and registered class-wide state reset, the log captured
// and the assets folder pointed at a temporary one when a test writes its own files.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/TempDir.h"

namespace TestSupport {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a file under a private assets folder and makes it the assets folder.
  void WriteAsset(const std::string& relativePath, const std::string& text);
  void UsePrivateAssets();
  Engine::Runtime& rt() { return Engine::Runtime::Get(); }

  TempDir temp;
  Engine::LogCapture log;

 private:
  std::string savedAssets_;
  bool privateAssets_ = false;
};

}  // namespace TestSupport
