// The local channel's ads drawn into a real window (Xvfb + Mesa under CTest): what a
// player sees while a video, an interstitial or the banner is up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/publisher/AD.h"
#include "game/publisher/LocalAdCanvas.h"
#include "game/publisher/LocalChannel.h"
#include "tests/support/GlUiFixture.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

class AdPanelDrawTest : public TestSupport::GlUiFixture {
 protected:
  void SetUp() override {
    OpenUi();
    if (IsSkipped() || HasFatalFailure()) return;
    Application::SetPersistentDataPath(temp.path().string());
    Quilm::AD::ResetForTests();
    Quilm::LocalChannel::Get().Reset();
  }

  std::vector<uint8_t> Frame(const char* shot) {
    Runtime::Get().Frame(1.0f / 60);
    return DrawUi(shot);
  }
  const uint8_t* At(const std::vector<uint8_t>& px, Vector2 p) const {
    return GlUiFixture::At(px, static_cast<int>(p.x), static_cast<int>(p.y));
  }

  TestSupport::TempDir temp;
};

TEST_F(AdPanelDrawTest, AVideoCoversTheScreenWithItsCloseButtonAndTheBannerSitsAtTheBottom) {
  Quilm::AD::OpenBanner();
  Quilm::AD::OpenVideo(Quilm::AdNames::Video_DoubleReward, [] {});
  auto px = Frame("ad_video.png");
  auto& ads = Quilm::LocalAdCanvas::Get();
  const uint8_t* middle = At(px, {w * 0.5f, h * 0.3f});
  EXPECT_LT(middle[0], 40);  // the panel's dark blue over everything
  EXPECT_GT(middle[2], middle[0]);
  Vector2 close = ads.videoCloseButton()->GetComponent<RectTransform>()->screenRect().center();
  EXPECT_GT(At(px, {close.x + 30, close.y + 30})[0], 180) << "the light close button";

  EventSystem::InjectClick(close);  // closed early: the video goes, the banner stays
  Runtime::Get().Frame(1.0f / 60);
  px = Frame("ad_banner.png");
  const uint8_t* strip = At(px, {w * 0.5f, 10});
  EXPECT_GT(strip[2], 150) << "the blue banner strip";
  const uint8_t* above = At(px, {w * 0.5f, h * 0.5f});
  EXPECT_LT(above[0] + above[1] + above[2], 30) << "nothing above the banner once the video is closed";
}

TEST_F(AdPanelDrawTest, AnInterstitialIsAPanelWithACloseButton) {
  Quilm::AD::OpenPlaque(Quilm::AdNames::Plaque_EnterShopView);
  auto px = Frame("ad_plaque.png");
  const uint8_t* middle = At(px, {w * 0.5f, h * 0.3f});
  EXPECT_GT(middle[0], middle[2]);  // the interstitial's dark red
  EXPECT_TRUE(Quilm::LocalAdCanvas::Get().plaqueShowing());
}

}  // namespace
