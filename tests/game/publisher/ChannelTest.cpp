/*
 * Checks how the publisher layer picks its channel configuration, builds asset URLs, serves remote
 * parameters and records analytics, all against the local channel. Chosen entries and parameter
 * answers are kept after their first use, so the tests control what is loaded before each
 * question. Remote values count only after a fetch has been answered, which takes a frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/publisher/GameConfigs.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/GameTJ.h"
#include "game/publisher/LocalChannel.h"
#include "game/publisher/Platform.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

class ChannelTest : public TestSupport::GameTest {
 protected:
  // The reset comes first because the chosen entry is kept; without it a second call would still
  // return the entry picked for the previous device.
  const Quilm::ChannelConfig& Select(const std::string& device, const std::string& fileText) {
    Quilm::GameConfigs::ResetForTests();
    Quilm::LocalChannel::Get().settings().channel = device;
    Quilm::GameCtrl::gameConfig = Quilm::GameConfigs::Parse(fileText);
    return Quilm::GameConfigs::channelConfig();
  }
};

// An entry with the device's name wins over def, def serves a device without its own entry, and
// with neither the default value of 0 remains.
TEST_F(ChannelTest, EntrySelection) {
  const std::string both = R"({"configs":[{"channel":"def","initCoin":1},{"channel":"oppo","initCoin":2},
                                          {"channel":"oppo","initCoin":3}]})";
  EXPECT_EQ(Select("oppo", both).initCoin, 3);  // the later of two equal names
  EXPECT_EQ(Select("vivo", both).initCoin, 1);
  EXPECT_EQ(Select("vivo", R"({"configs":[{"channel":"oppo","initCoin":2}]})").initCoin, 0);
  // Asked before the file is read: defaults, and the choice is not fixed.
  Quilm::GameConfigs::ResetForTests();
  // With no configuration loaded the question still gets an answer, but that answer must not be
  // kept: once the file is there, the same call gives 3.
  Quilm::GameCtrl::gameConfig.reset();
  EXPECT_EQ(Quilm::GameConfigs::channelConfig().initCoin, 0);
  Quilm::GameCtrl::gameConfig = Quilm::GameConfigs::Parse(both);
  Quilm::LocalChannel::Get().settings().channel = "oppo";
  EXPECT_EQ(Quilm::GameConfigs::channelConfig().initCoin, 3);
}

// A name gives the same form of URL with or without a leading slash: exactly one slash joins it to
// the root.
TEST_F(ChannelTest, StreamingAssetUrlDoesNotDoubleTheSlash) {
  std::string root = Application::streamingAssetsPath();
  EXPECT_EQ(Quilm::GameCtrl::StreamingAssetUrl("gameconfig.json"), "file:///" + root + "/gameconfig.json");
  EXPECT_EQ(Quilm::GameCtrl::StreamingAssetUrl("/splash.jpg"), "file:///" + root + "/splash.jpg");
}

// Values are trimmed, so " 20 " becomes 20, and a value of blanks alone counts as absent, so the
// caller's default is returned.
TEST_F(ChannelTest, RemoteParametersBeforeAndAfterTheFetch) {
  auto& params = Quilm::LocalChannel::Get().settings().remoteParams;
  params["speedup"] = " 20 ";
  params["plaque"] = "   ";
  EXPECT_EQ(Quilm::Platform::GetGameParamValue("speedup", "15"), "15");  // not fetched yet
  bool answered = false, result = false;
  Quilm::Platform::GetGameConfigs([&](bool ok) { answered = true, result = ok; }, 2);
  EXPECT_FALSE(answered);  // the SDK answers from a later frame
  rt().Frame(1.0f / 60);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(result);
  EXPECT_EQ(Quilm::Platform::GetGameParamValue("speedup", "15"), "20");
  EXPECT_EQ(Quilm::Platform::GetGameParamValue("plaque", "0"), "0");
  // Changed after the first answer to show that the answer is kept per name, even when it was the
  // default.
  params["plaque"] = "1";
  EXPECT_EQ(Quilm::Platform::GetGameParamValue("plaque", "0"), "0");  // keeps its first answer
}

// The event with a blank key is logged and dropped, so the second line of the file belongs to the
// third call and no third line exists.
TEST_F(ChannelTest, AnalyticsGoToAJsonLinesFile) {
  Quilm::GameTJ::CustomEvent("ad_video_ready", Quilm::GameTJ::Pairs{{"ad_pos", "skin"}});
  Quilm::GameTJ::CustomEvent("bad", Quilm::GameTJ::Pairs{{" ", "x"}});
  Quilm::GameTJ::CustomEvent("app_loading_show", "");
  std::ifstream in(Quilm::LocalChannel::Get().analyticsFile());
  std::string l1, l2, rest;
  std::getline(in, l1);
  std::getline(in, l2);
  std::getline(in, rest);
  EXPECT_NE(l1.find(R"("id":"ad_video_ready")"), std::string::npos) << l1;
  EXPECT_NE(l1.find(R"("ad_pos":"skin")"), std::string::npos) << l1;
  EXPECT_NE(l2.find(R"("id":"app_loading_show")"), std::string::npos) << l2;
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(log.Count("=======> [Invliad] CustomEvent bad -  :x"), 1);
}

}  // namespace
