// Every input kept in tests/fuzz/corpus (the seeds, and each input a fuzz run found
// crashing) goes through the same entry as its fuzz target, in the normal test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

class CorpusTest : public ::testing::TestWithParam<Fuzz::Target> {};

TEST_P(CorpusTest, EveryKeptInputIsHandled) {
  const Fuzz::Target target = GetParam();
  const fs::path folder = fs::path(ZELVAN_FUZZ_CORPUS) / target.name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    SCOPED_TRACE(entry.path().filename().string());
    target.entry(bytes.str());
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no seeds for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusTest, ::testing::ValuesIn(Fuzz::Targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
