/*
 * Sends ad requests through AD to the local channel, whose canvas draws the ads on screen, and
 * checks which callbacks run, in which frame, and what is written to the analytics file. A typical
 * test sets a mode, opens an ad with the callbacks of an Outcome, runs frames, presses the close
 * button and reads the counters. Presses and many answers take effect only in a later frame, so
 * frames must run before the check. The mode, the no-ads switch and the last ecpm are shared
 * state, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/publisher/AD.h"
#include "game/publisher/AdMarkers.h"
#include "game/publisher/GameConfigs.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/LocalAdCanvas.h"
#include "game/publisher/LocalChannel.h"
#include "game/publisher/TJ.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Quilm::AD;
using Quilm::LocalAdCanvas;
using Quilm::LocalChannel;

namespace {

// Counts the answers to one request. The callbacks capture this object's address, so it must stay
// in place and outlive the request. A video or plaque answered as played, failed or not ready is
// expected to raise completed as well.
struct Outcome {
  int played = 0, failed = 0, notReady = 0, completed = 0;
  AD::Callback Played() {
    return [this] { ++played; };
  }
  AD::Callback Failed() {
    return [this] { ++failed; };
  }
  AD::Callback NotReady() {
    return [this] { ++notReady; };
  }
  AD::Callback Completed() {
    return [this] { ++completed; };
  }
};

class AdTest : public TestSupport::GameTest {
 protected:
  // The fixed screen size makes the expected pixel positions exact. A two-second video lets the
  // tests reach its end by running 2.1 s of frames.
  void SetUp() override {
    GameTest::SetUp();
    UiSystem::Get().SetScreenSize(1080, 1920);
    TJ::EnsureVideoHandlers();
    LocalChannel::Get().settings().videoSeconds = 2;
  }
  void Mode(const char* mode) { LocalChannel::Get().SetAdsMode(mode); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt().Frame(1.0f / 60);
  }
  // Adding a half rounds to the nearest frame, so 2.1 s gives 126 frames even if the float product
  // falls just below 126.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Injects a click at the centre of the button's screen rectangle. The click is handled when
  // frames run, so callers run some before checking. A null button fails the test but returns only
  // from this helper.
  static void Press(GameObject* button) {
    ASSERT_NE(button, nullptr);
    EventSystem::InjectClick(button->GetComponent<RectTransform>()->screenRect().center());
  }
  void OpenVideo(Outcome& o, const char* name = Quilm::AdNames::Video_DoubleReward) {
    AD::OpenVideo(name, o.Played(), o.Failed(), o.NotReady(), o.Completed());
  }
  // The analytics file as (kind, id, data) lines.
  std::vector<nlohmann::json> Analytics() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(LocalChannel::Get().analyticsFile());
    // Each line must be a complete JSON value: parse throws on anything else, which fails the
    // test. A file that cannot be opened gives an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  std::vector<std::string> CustomIds() {
    std::vector<std::string> ids;
    for (auto& l : Analytics())
      if (l["kind"] == "custom") ids.push_back(l["id"].get<std::string>());
    return ids;
  }
  int Calls(const std::string& call) {
    int n = 0;
    // The comparison yields 0 or 1, so the sum counts the matching ad calls. Tests that care about
    // new calls take a count beforehand and compare with it.
    for (auto& l : Analytics()) n += l["kind"] == "ad" && l["id"] == call;
    return n;
  }
  LocalAdCanvas& ads() { return LocalAdCanvas::Get(); }
};

using Ids = std::vector<std::string>;

// The video runs out after 2 s but stays open, and the reward comes only after the close button.
// The event list is compared in full, so both order and repeats count.
TEST_F(AdTest, AVideoRunToTheEndPaysOnceAfterItsClose) {
  Outcome o;
  OpenVideo(o);
  Frames(1);
  ASSERT_TRUE(ads().videoShowing());
  EXPECT_NE(ads().countdownText().find("2 s"), std::string::npos) << ads().countdownText();
  Seconds(2.1f);
  EXPECT_EQ(o.played, 0);  // the reward waits for the close
  Press(ads().videoCloseButton());
  Frames(2);
  EXPECT_FALSE(ads().videoShowing());
  EXPECT_EQ(o.played, 1);
  EXPECT_EQ(o.failed + o.notReady, 0);
  EXPECT_EQ(o.completed, 1);
  EXPECT_EQ(AD::ecpm, 100);
  EXPECT_EQ(CustomIds(),
            (Ids{"onVideoPlay", "ad_video_cp1", "onVideoCompleted", "onVideoFinish", "ad_video_cp1", "ad_video_cp1"}));
  EXPECT_EQ(Calls("OpenAd"), 1);
  Press(ads().videoCloseButton());  // a hidden panel takes no more presses
  Frames(2);
  EXPECT_EQ(o.played, 1);
}

TEST_F(AdTest, AVideoThatFailsOrIsClosedEarlyPaysNothing) {
  Outcome early;
  OpenVideo(early);
  // Half a second into a two-second video, so this close comes before the end and counts as a
  // failure.
  Seconds(0.5f);
  Press(ads().videoCloseButton());
  Frames(2);
  EXPECT_EQ(early.played, 0);
  EXPECT_EQ(early.failed, 1);
  EXPECT_EQ(AD::ecpm, 0);

  Mode("fail");
  Outcome failing;
  OpenVideo(failing);
  Frames(1);
  EXPECT_TRUE(ads().videoShowing());  // it says the ad failed, then goes
  // Nothing is pressed here: the failed panel has to remove itself once its time is over.
  Seconds(LocalAdCanvas::kFailAfterSeconds + 0.1f);
  EXPECT_FALSE(ads().videoShowing());
  EXPECT_EQ(failing.played, 0);
  EXPECT_EQ(failing.failed, 1);
  // Failed videos finish without completing.
  Ids ids = CustomIds();
  // Both videos of this test write to the same analytics file, so the early close and the failure
  // together give two finishes.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "onVideoFinish"), 2);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "onVideoCompleted"), 0);
}

TEST_F(AdTest, NotReadyAndSkippedVideos) {
  Mode("notready");
  EXPECT_FALSE(AD::IsVideoReady(Quilm::AdNames::Video_SkipStage, true));
  Outcome notReady;
  OpenVideo(notReady);
  Frames(2);
  EXPECT_FALSE(ads().videoShowing());
  EXPECT_EQ(notReady.notReady, 1);
  EXPECT_EQ(notReady.played + notReady.failed, 0);
  EXPECT_EQ(notReady.completed, 1);

  Mode("skip");
  // Baseline for the last check, since the requests made earlier in the test may already be in the
  // file.
  int openAds = Calls("OpenAd");
  EXPECT_TRUE(AD::IsVideoReady(Quilm::AdNames::Video_SkipStage, false));
  Outcome skipped;
  OpenVideo(skipped);
  // Checked before any frame runs: even a skipped video does not call back from inside OpenVideo,
  // so callers see the same order as with a real one.
  EXPECT_EQ(skipped.played, 0);
  Frames(1);
  EXPECT_EQ(skipped.played, 1);  // the next frame, unseen
  EXPECT_EQ(AD::ecpm, 1);
  EXPECT_FALSE(ads().videoShowing());
  EXPECT_EQ(Calls("OpenAd"), openAds);  // the channel was never asked
}

// The second request is refused inside the call, with no frame run, and leaves the first one
// untouched. The pending state ends once the first is answered, and the third video's reward must
// not reach the first caller again.
TEST_F(AdTest, ASecondVideoWhileOneIsPendingIsRefused) {
  Outcome first, second;
  OpenVideo(first);
  OpenVideo(second, Quilm::AdNames::Video_SkipStage);  // a double tap
  EXPECT_EQ(second.notReady, 1);
  EXPECT_TRUE(AD::IsVideoPending());
  Seconds(2.1f);
  Press(ads().videoCloseButton());
  Frames(2);
  EXPECT_EQ(first.played, 1);
  EXPECT_EQ(second.played, 0);
  EXPECT_FALSE(AD::IsVideoPending());
  Outcome third;  // once answered, the next request is served
  OpenVideo(third);
  Seconds(2.1f);
  Press(ads().videoCloseButton());
  Frames(2);
  EXPECT_EQ(third.played, 1);
  EXPECT_EQ(first.played, 1);
}

// Throws so that the next test can show that one broken handler does not keep the later ones from
// being called.
void Boom(const std::string&) { throw std::runtime_error("boom"); }

TEST_F(AdTest, AReadyButtonIsReportedToEveryHandler) {
  // The throwing handler is registered first, so the events below can only appear if the loop goes
  // on after the exception.
  AD::RegEventVideoReady(&Boom, false);
  AD::RegEventVideoReady(&TJ::VideoButtonShow, false);
  AD::RegEventVideoReady(&TJ::VideoButtonShow, false);  // held once
  EXPECT_TRUE(AD::IsVideoReady(Quilm::AdNames::Video_FreeCoins, true));
  EXPECT_EQ(CustomIds(), (Ids{"onVideoShow", "ad_video_cp1", "ad_video_ready"}));
  EXPECT_EQ(log.Count("eventVideReady EXCPTION : boom"), 1);
  EXPECT_TRUE(AD::IsVideoReady(Quilm::AdNames::Video_FreeCoins, false));  // not for a button: not reported
  EXPECT_EQ(CustomIds().size(), 3u);
}

// Goes through the modes by table, then through the requests that never reach the channel.
TEST_F(AdTest, InterstitialsInEveryMode) {
  struct Case {
    const char* mode;
    int played, failed, notReady;
    bool panel;
  };
  for (Case c : {Case{"ready", 1, 0, 0, true}, Case{"notready", 0, 0, 1, false}, Case{"fail", 0, 1, 0, true}}) {
    SCOPED_TRACE(c.mode);
    Mode(c.mode);
    Outcome o;
    AD::OpenPlaque(Quilm::AdNames::Plaque_EnterShopView, o.Played(), o.Failed(), o.NotReady(), o.Completed());
    Frames(1);
    EXPECT_EQ(ads().plaqueShowing(), c.panel);
    // Only the ready panel needs a press. The failing one goes away by itself during the wait
    // below, and in notready mode there is no panel.
    if (c.panel && c.failed == 0) Press(ads().plaqueCloseButton());
    Seconds(LocalAdCanvas::kFailAfterSeconds + 0.1f);
    EXPECT_FALSE(ads().plaqueShowing());
    EXPECT_EQ(o.played, c.played);
    EXPECT_EQ(o.failed, c.failed);
    EXPECT_EQ(o.notReady, c.notReady);
    EXPECT_EQ(o.completed, 1);
  }
  // Suppressed interstitials count as shown; bad requests as failed; nothing opens.
  Mode("ready");
  int opened = Calls("OpenAd");
  Outcome byLevel, early, noName;
  // No frame runs before these are checked, so suppressed and bad requests must be answered within
  // the call. Level -1 and the empty name count as failed, level 1 as played.
  AD::OpenPlaqueByLevel(Quilm::AdNames::Plaque_LevelWin, -1, byLevel.Played(), byLevel.Failed());
  AD::OpenPlaqueByLevel(Quilm::AdNames::Plaque_LevelWin, 1, early.Played(), early.Failed());  // before level 2
  AD::OpenPlaque("", noName.Played(), noName.Failed());
  EXPECT_EQ(byLevel.failed, 1);
  EXPECT_EQ(early.played, 1);
  EXPECT_EQ(noName.failed, 1);
  AD::haveNoAD(true);
  Outcome noAds;
  AD::OpenPlaque(Quilm::AdNames::Plaque_Exit, noAds.Played());
  EXPECT_EQ(noAds.played, 1);
  Mode("skip");
  Outcome skipped;
  AD::OpenPlaqueByLevel(Quilm::AdNames::Plaque_LevelFail, 5, skipped.Played());
  EXPECT_EQ(skipped.played, 1);
  Frames(1);
  EXPECT_FALSE(ads().plaqueShowing());
  EXPECT_EQ(Calls("OpenAd"), opened);
}

TEST_F(AdTest, TheBannerIsAStripAtTheBottom) {
  AD::OpenBanner();
  AD::OpenBanner();  // already showing: asked once
  Frames(1);
  ASSERT_TRUE(ads().bannerShowing());
  Rect strip = ads().banner()->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(strip.y, 0, 1e-3);
  EXPECT_NEAR(strip.width, 1080, 1e-3);
  // The strip is 280 high at a reference width of 750 and scales with the screen width: 280 * 1080
  // / 750 = 403.2 pixels.
  EXPECT_NEAR(strip.height, 280 * 1080.0f / 750.0f, 1);
  EXPECT_EQ(Calls("OpenAd"), 1);
  AD::CloseBanner();
  EXPECT_FALSE(ads().bannerShowing());
  AD::haveNoAD(true);
  AD::OpenBanner();
  EXPECT_FALSE(ads().bannerShowing());
  AD::haveNoAD(false);
  Mode("notready");
  AD::OpenBanner();
  EXPECT_FALSE(ads().bannerShowing());
}

TEST_F(AdTest, TheLoadMessageSquareAndItsRefusals) {
  UiSystem::Get().SetScreenSize(1080, 2340);
  AD::OpenLoadMsg(0.7f, true);
  ASSERT_TRUE(AD::isLoadMsgOpened);
  nlohmann::json open;
  // Keeps the data of the last matching record, should there be more than one.
  for (auto& l : Analytics())
    if (l["id"] == "OpenYsAd") open = l["data"];
  EXPECT_EQ(open["name"], "load_msg");
  // The square takes the screen width less 20 on each side: 1080 - 40 = 1040. With y at 1280 it
  // reaches 1280 + 1040 = 2320, which is again 20 short of the 2340 screen height.
  EXPECT_EQ(open["width"], 1040);
  EXPECT_EQ(open["height"], 1040);
  EXPECT_EQ(open["x"], 20);
  EXPECT_EQ(open["y"], 1280);
  EXPECT_TRUE(ads().nativeShowing("load_msg"));
  AD::CloseLoadMsg();
  EXPECT_FALSE(ads().nativeShowing("load_msg"));
  AD::OpenLoadMsg(0.1f, false);
  EXPECT_EQ(log.Count("=========> AD OpenLoadMsg heightRate:0.1, will not show"), 1);
  AD::haveNoAD(true);
  AD::OpenLoadMsg(1, true);
  EXPECT_FALSE(AD::isLoadMsgOpened);
}

// Hiding with true nests: after two hides the first restore must leave the area hidden and only
// the second brings it back. The logged window height comes from 750 * 2340 / 1080 = 1625, which
// is 291 more than 1334, so y becomes 1000 + 291 = 1291.
TEST_F(AdTest, NestedOverlaysRestoreTheCrossPromotionAreaLast) {
  UiSystem::Get().SetScreenSize(1080, 2340);
  auto* marker = GameObject::Create("AdHutui")->AddComponent<Quilm::AdHutui>();
  marker->m_screenSize = {750, 1334};
  marker->m_adArea = {20, 1000, 300, 300};
  marker->m_MatchHeight = 1;
  AD::ShowHutui();
  EXPECT_TRUE(ads().nativeShowing("mini_video"));
  // A taller screen than the reference: the window grows to 750 x 1625 and the area
  // moves down with the extra height.
  EXPECT_EQ(log.Count("=========> AD OpenHutui x:20 y:1291 width:300 height:300 winWidth:750 winHeight:1625"), 1);
  AD::HideHutui(true);
  AD::HideHutui(true);
  EXPECT_FALSE(ads().nativeShowing("mini_video"));
  AD::RestoreHutui();
  EXPECT_FALSE(ads().nativeShowing("mini_video"));
  AD::RestoreHutui();
  EXPECT_TRUE(ads().nativeShowing("mini_video"));
  AD::HideHutui(false);
  Runtime::Destroy(marker->gameObject());
  // Destroy takes effect at the end of a frame, so one must pass before the marker is really gone.
  Frames(1);
  AD::ShowHutui();  // no marker in the scene: hidden again
  EXPECT_FALSE(AD::hutuiIsShowing);
}

// The scene is restarted while a video is open. The countdown, the panel and the pending callback
// must all survive the load for the reward to arrive.
TEST_F(AdTest, TheAdCanvasOutlivesSceneLoads) {
  ASSERT_TRUE(BootToLevel());
  Outcome o;
  OpenVideo(o);
  Frames(1);
  Zelvan::Core::GameManager::Restart();
  ASSERT_TRUE(rt().RunUntil([&] { return ads().videoSecondsLeft() <= 0; }, 600));
  Frames(3);
  ASSERT_TRUE(ads().videoShowing());
  Press(ads().videoCloseButton());
  Frames(2);
  EXPECT_EQ(o.played, 1);
}

TEST_F(AdTest, TheMarketingTriggerOpensOnQuickTapsOnly) {
  // Set before the trigger is created, because the trigger takes its required tap count from this
  // configuration.
  Quilm::GameCtrl::gameConfig = Quilm::GameConfigs::Parse(R"({"configs":[{"channel":"def","yx_tap":3}]})");
  auto* trigger = GameObject::Create("YingXiao")->AddComponent<Quilm::BtnYingXiao>();
  EXPECT_EQ(trigger->RequiredTapCount, 3);
  trigger->Tap();
  trigger->Tap();
  // The pause discards the first two taps. Four taps in all have then been made by the next check,
  // yet only two count, and the fifth is the one that opens the dialog.
  Seconds(0.6f);  // too slow: counting starts again
  trigger->Tap();
  trigger->Tap();
  EXPECT_EQ(log.Count("screenDebugDialog"), 0);
  trigger->Tap();
  EXPECT_EQ(log.Count("CallActivityFun screenDebugDialog"), 1);
  EXPECT_EQ(trigger->tapCount, 0);
}

}  // namespace
