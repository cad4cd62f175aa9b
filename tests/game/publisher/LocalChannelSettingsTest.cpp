/*
 * Checks how the local channel's JSON settings text is applied to a settings object. Text that is
 * not a JSON object is refused as a whole with one error, while a bad member inside a valid object
 * costs only that member and one warning. The log is captured in each test, so missing and surplus
 * messages both fail.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/publisher/LocalChannelSettingsFile.h"

namespace {

using Engine::LogLevel;
using Quilm::LocalChannelSettings;

TEST(LocalChannelSettingsTest, TextThatIsNotAnObjectSaysWhyAndChangesNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"channel\":\"x\"", "not valid JSON"},
      {"[1]", "not a JSON object but array"},
      {"null", "not a JSON object but null"},
      {"{} trailing", "not valid JSON"},
      {"", "not valid JSON"},
  };
  // Each case gets its own log capture and settings, so the count of one line cannot include
  // messages from the case before.
  for (auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    Engine::LogCapture log;
    LocalChannelSettings s;
    EXPECT_FALSE(Quilm::ApplyLocalChannelText(text, "test.json", s));
    EXPECT_EQ(s.channel, "def");
    EXPECT_EQ(log.Count(LogLevel::Error, why), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

// The bad values cover a wrong type, an unknown mode, a negative duration, a fraction where a
// whole number is needed and a number given as text. The good neighbours, appName and status, must
// still apply, and the call as a whole succeeds.
TEST(LocalChannelSettingsTest, BadMembersLogOneLineEachAndKeepTheirDefaults) {
  Engine::LogCapture log;
  LocalChannelSettings s;
  ASSERT_TRUE(Quilm::ApplyLocalChannelText(
      R"({"channel":7,"appName":"Game","ads":{"mode":"often","videoSeconds":-2,"ecpm":1.5,"plaqueFromLevel":"2"},
          "remote":{"fetch":"yes","params":{"status":"0","scenes":1}}})",
      "test.json", s));
  const LocalChannelSettings defaults;
  EXPECT_EQ(s.channel, defaults.channel);
  EXPECT_EQ(s.appName, "Game");
  EXPECT_EQ(s.adsMode, defaults.adsMode);
  EXPECT_EQ(s.videoSeconds, defaults.videoSeconds);
  EXPECT_EQ(s.ecpm, defaults.ecpm);
  EXPECT_EQ(s.plaqueFromLevel, defaults.plaqueFromLevel);
  EXPECT_EQ(s.remoteFetch, defaults.remoteFetch);
  EXPECT_EQ(s.remoteParams.at("status"), "0");
  EXPECT_EQ(s.remoteParams.count("scenes"), 0u);
  // The space after the member name ends the match, so a longer name that begins the same way is
  // not counted.
  for (const char* member : {"channel", "ads.mode", "ads.videoSeconds", "ads.ecpm", "ads.plaqueFromLevel",
                             "remote.fetch", "remote.params.scenes"})
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("test.json: ") + member + " "), 1) << member;
  EXPECT_EQ(log.Lines().size(), 7u);
}

// An ecpm of 0 and a video of half a second are valid values, not errors, so the log must stay
// empty.
TEST(LocalChannelSettingsTest, GoodMembersApply) {
  LocalChannelSettings s;
  Engine::LogCapture log;
  ASSERT_TRUE(Quilm::ApplyLocalChannelText(
      R"({"channel":"oppo","ads":{"mode":"skip","videoSeconds":0.5,"ecpm":0,"plaqueFromLevel":4},
          "remote":{"fetch":false,"params":{"status":"1"}}})",
      "test.json", s));
  EXPECT_EQ(s.channel, "oppo");
  EXPECT_EQ(s.adsMode, "skip");
  EXPECT_FLOAT_EQ(s.videoSeconds, 0.5f);
  EXPECT_EQ(s.ecpm, 0);
  EXPECT_EQ(s.plaqueFromLevel, 4);
  EXPECT_FALSE(s.remoteFetch);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
