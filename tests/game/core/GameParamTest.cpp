// The remote tuning values: exact-text switches, the AI rate table, and what a
// malformed value falls back to.
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "game/core/GameParamData.h"
#include "game/publisher/LocalChannel.h"
#include "game/publisher/Platform.h"
#include "tests/game/GameFixture.h"

using namespace Engine;

namespace {

class GameParamTest : public TestSupport::GameTest {
 protected:
  // The local channel answers these remote values after a fetch.
  GameParamData Fetched(std::map<std::string, std::string> values) {
    // The whole map is replaced, so nothing set by an earlier call remains in the channel's
    // settings.
    auto& params = Quilm::LocalChannel::Get().settings().remoteParams;
    params = std::move(values);
    Quilm::Platform::GetGameConfigs([](bool) {}, 2);
    // The frame lets the fetch answer before the GameParamData that reads the result is built.
    rt().Frame(1.0f / 60);
    return GameParamData();
  }
};

TEST_F(GameParamTest, SwitchesCompareTheExactTextOne) {
  // "true" and "01" would pass a looser truth or number test; here they switch nothing on, just
  // like "0".
  for (const char* text : {"true", "01", "0"}) {
    GameParamData p = Fetched({{"status", text}, {"scenes", text}, {"plaque", text}});
    EXPECT_FALSE(p.speedSlowEnable()) << text;
    EXPECT_FALSE(p.useStagePre()) << text;
    EXPECT_FALSE(p.speedBuffShowPlaque()) << text;
  }
  // The platform trims what it answers; the views compare whatever text they hold.
  GameParamData padded = Fetched({{"status", " 1 "}});
  EXPECT_TRUE(padded.speedSlowEnable());
  // Assigned directly, the text skips the platform's trimming, so the leading space alone is
  // enough to fail the comparison.
  padded.status = " 1";
  EXPECT_FALSE(padded.speedSlowEnable());
  GameParamData on = Fetched({{"status", "1"}, {"plaque", "1"}});
  EXPECT_TRUE(on.speedSlowEnable());
  EXPECT_TRUE(on.speedBuffShowPlaque());
}

TEST_F(GameParamTest, AMalformedValueTakesItsDefaultAndIsLoggedOnce) {
  GameParamData p = Fetched({{"speedup", "fast"}, {"aispeed", "1#0.5;two#0.7"}, {"status", "  "}});
  EXPECT_EQ(p.speedBuffSeconds(), 15.0f);
  EXPECT_EQ(p.speedBuffSeconds(), 15.0f);
  EXPECT_EQ(p.status, "1") << "a blank value is the default";
  // The piece two#0.7 has no numeric key and is dropped alone; 1#0.5 beside it stays.
  EXPECT_EQ(p.aiSpeeds(), (std::map<int, float>{{1, 0.5f}}));
  // Read again so that the counts below show one log line per bad value, not one per read.
  p.aiSpeeds();
  EXPECT_EQ(log.Count("speedup 'fast'"), 1);
  EXPECT_EQ(log.Count("'two#0.7'"), 1);
  GameParamData zero = Fetched({{"speedup", " 0 "}});
  EXPECT_EQ(zero.speedBuffSeconds(), 0.0f) << "trimmed; 0 switches the speed-buff offer off";
}

TEST_F(GameParamTest, TheGameManagersCopyIsReplacedWhenTheFetchAnswers) {
  // Set before the boot, whose fetch has to carry it into the static copy.
  Quilm::LocalChannel::Get().settings().remoteParams = {{"aispeed", "1#0.5"}};
  ASSERT_TRUE(BootToLevel());
  EXPECT_EQ(Zelvan::Core::GameManager::gameParam().aispeed, "1#0.5");
}

}  // namespace
