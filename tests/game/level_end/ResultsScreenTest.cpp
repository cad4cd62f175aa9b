// The results screen of the real level scene, headless: the race end opens it, the
// standings and pay are read off its rows, its buttons are tapped through the event
// system, the simulated videos play through the local channel, and the payout leads
// on to the next scene.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/AIHackHandler.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/fx/SoundManager.h"
#include "game/level_end/EndCanvas.h"
#include "game/level_end/LossObjectHandler.h"
#include "game/level_end/UIEnd.h"
#include "game/level_end/WinLoseController.h"
#include "game/level_end/WinObjectHandler.h"
#include "game/meta/CoinAnimation.h"
#include "game/meta/MoneyManager.h"
#include "game/publisher/AD.h"
#include "game/publisher/AdEventHandler.h"
#include "game/publisher/LocalAdCanvas.h"
#include "game/publisher/LocalChannel.h"
#include "game/ui/UIManager.h"
#include "game/util/LanguageText.h"
#include "game/util/TextTables.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Controllers::UI::WinLoseController;
using Zelvan::Save::SaveSystem;
using Zelvan::Translation::Localizer;
using Next = EndingObjectHandler::NextScreen;

namespace {

// Boot loads a level and caches the panels, EndIn finishes the race, and the tests then tap
// buttons and wait for the next scene. The cached pointers belong to the booted scene, so they
// must be fetched again after another scene has loaded.
class ResultsScreenTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Taps are aimed at the centre of a button's screen rect, so the layout needs a known screen
    // size. The one-second video matches the wait in WatchVideo.
    UiSystem::Get().SetScreenSize(1080, 1920);
    Quilm::LocalChannel::Get().settings().videoSeconds = 1;
  }
  void TearDown() override {
    // The override and the language are static and would otherwise carry over into the next test.
    Localizer::SetOverride(std::nullopt);
    Localizer::lang = Localizer::Language::Chinese;
    GameTest::TearDown();
  }
  // Level and coins are saved before the scene is booted, so that the scene starts from them. The
  // function returns void because the ASSERT macros of gtest can only be used in such functions.
  void Boot(int level = 0, int coins = 0) {
    SaveSystem::Level(level);
    SaveSystem::Coins(coins);
    ASSERT_TRUE(BootToLevel());
    rt().RunFrames(3);
    StartLevel();
    rt().RunFrames(2);
    // The children of this root are the racers. The first child is the player, which EndIn relies
    // on.
    auto* root = Runtime::FindObjectOfType<Zelvan::Controllers::Playables::AIHackHandler>(true);
    ASSERT_NE(root, nullptr);
    characters.clear();
    for (int i = 0; i < root->transform()->childCount(); ++i)
      characters.push_back(root->transform()->GetChild(i)->gameObject());
    ASSERT_EQ(characters.size(), 6u);
    end = EndCanvas::instance();
    ASSERT_NE(end, nullptr);
    win = end->winHandler();
    loss = end->lossHandler();
    ASSERT_NE(win, nullptr);
    ASSERT_NE(loss, nullptr);
    // The baseline for RunUntilLoaded, taken last so that the loads of the boot itself do not
    // count.
    loads = rt().sceneLoadCount();
  }
  // Ends the race with the player in `place` (1-based) by the z ranking.
  void EndIn(int place, bool won) {
    // The five others keep their order and the player is inserted at index place - 1. Place 5
    // gives four others, the player, then the last one.
    std::vector<GameObject*> order(characters.begin() + 1, characters.end());
    order.insert(order.begin() + (place - 1), characters[0]);
    for (size_t i = 0; i < order.size(); ++i) {
      auto* cc = order[i]->GetComponent<CharacterController>();
      bool on = cc && cc->enabled();
      // A character controller holds a position of its own, so it is switched off while the
      // transform is moved. One that was already off stays off.
      if (cc) cc->SetEnabled(false);
      Vector3 p = order[i]->transform()->position();
      // A greater z ranks higher, and the steps of 3 rule out ties: place 1 stands at 200, place 5
      // at 200 - 4 x 3 = 188.
      order[i]->transform()->SetPosition({p.x, p.y, 200.0f - static_cast<float>(i) * 3});
      if (cc && on) cc->SetEnabled(true);
    }
    // The result is passed in apart from the place, so a test can lose the race in place 2 or 3.
    WinLoseController::OnLevelEnd(won);
    rt().RunFrames(2);
  }
  // Frames are counted at 60 a second. Adding 0.5 rounds to the nearest frame, so a float product
  // just under 126 for 2.1 s does not lose one.
  void Seconds(float s) { rt().RunFrames(static_cast<int>(s * 60 + 0.5f)); }
  // A tap on a shown button, as a finger would give it; false when it is not there.
  bool Tap(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    // The layout is brought up to date first, since a rect from before a panel opened could put
    // the tap beside the button. True says that the button was shown, not that it reacted.
    UiSystem::Get().UpdateLayout();
    Vector2 at = go->GetComponent<RectTransform>()->screenRect().center();
    EventSystem::InjectClick(at);
    rt().RunFrames(2);
    return true;
  }
  GameObject* Child(Component* c, const char* path) {
    Transform* t = c->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  std::string TextOf(Component* c, const char* path) {
    GameObject* go = Child(c, path);
    auto* t = go ? go->GetComponent<Text>() : nullptr;
    // The marker tells a missing object or Text apart from a text that is present but empty.
    return t ? t->text : "<none>";
  }
  // Rows count from 0 and places from 1, so the player in place 2 is on row 1. An index beyond the
  // list throws.
  StandingObject* Row(EndingObjectHandler* h, int i) { return h->objects.at(static_cast<size_t>(i)).get(); }
  // The running balance, as opposed to SaveSystem::Coins(), which is the saved one. Several tests
  // check both.
  int Balance() { return MoneyManager::Instance()->cash; }
  // Plays the open simulated video to its end and closes it.
  void WatchVideo() {
    auto& ads = Quilm::LocalAdCanvas::Get();
    ASSERT_TRUE(ads.videoShowing());
    // Slightly longer than the one-second video set in SetUp, so that it has ended when the close
    // button is tapped.
    Seconds(1.2f);
    ASSERT_TRUE(Tap(ads.videoCloseButton()));
  }
  bool RunUntilLoaded(int frames = 60 * 12) {
    // Waits for a change in the load count and not in the build index, because playing a level
    // again loads the same index. The default limit of 720 frames is 12 s at 60 a second.
    return rt().RunUntil([&] { return rt().sceneLoadCount() != loads && activeBuildIndex() > 0; }, frames);
  }
  std::vector<nlohmann::json> CustomEvents(const std::string& id) {
    std::vector<nlohmann::json> out;
    std::ifstream in(Quilm::LocalChannel::Get().analyticsFile());
    for (std::string line; std::getline(in, line);) {
      // The file holds one JSON object a line. A line without these keys yields null, which
      // differs from any string, so it is passed over.
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "custom" && j["id"] == id) out.push_back(j);
    }
    return out;
  }

  std::vector<GameObject*> characters;
  EndCanvas* end = nullptr;
  WinObjectHandler* win = nullptr;
  LossObjectHandler* loss = nullptr;
  int64_t loads = 0;
};

TEST(ResultsPayRules, FirstPlaceFormulaIsExactAndTheLossRowsNeverGoNegative) {
  struct Case {
    int base, level, lastIndex, variant, pay;
  };
  // The expected values fit a tenth of the base, cut to a whole number, added for each level: 95
  // at level 2 gives 95 + 2 x 9 = 113, not 114. Variant 2 then takes sixths by the cube, 140 x 3 /
  // 6 = 70, while variant 0 multiplies by it, 140 x 3 = 420. Cube 0 counts as 1, so variant 2
  // gives 110 / 6 = 18 for both cube 0 and cube 1.
  for (const Case& c :
       {Case{100, 0, 0, 0, 100}, Case{100, 4, 0, 0, 140}, Case{100, 4, 3, 2, 70},
        Case{100, 8, 5, 2, 150},  // 5/6 x 180: exactly 150, not 149
        Case{100, 4, 3, 0, 420}, Case{95, 2, 0, 0, 113}, Case{100, 1, 1, 2, 18}, Case{100, 1, 0, 2, 18}})
    EXPECT_EQ(EndingObjectHandler::FirstPlacePay(c.base, c.level, c.lastIndex, c.variant), c.pay)
        << c.base << " at level " << c.level << ", cube " << c.lastIndex << ", variant " << c.variant;
  // Place 4 pays 80 and each place after it 20 less, down to 0 at place 8. Place 9 would come to
  // -20, so it tests the floor.
  const int places[] = {4, 5, 6, 7, 8, 9, 12}, pays[] = {80, 60, 40, 20, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(EndingObjectHandler::LossRowPay(places[i]), pays[i]) << "place " << places[i];
}

TEST_F(ResultsScreenTest, AFirstPlaceAtTheFirstLevelPays100AndTheVideoDoublesItTo200) {
  Localizer::SetOverride(Localizer::Language::English);
  Boot(0, 40);
  EndIn(1, true);
  ASSERT_TRUE(win->gameObject()->activeInHierarchy());
  EXPECT_FALSE(loss->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Row(win, 0)->IsPlayer());
  EXPECT_EQ(Row(win, 0)->playerName->text, SaveSystem::PlayerName());
  EXPECT_EQ(Row(win, 0)->cashText->text, "100");
  EXPECT_EQ(CoinAnimation::LevelCash, 100);
  EXPECT_EQ(TextOf(win, "CollectButton/Amount"), "200");
  EXPECT_EQ(TextOf(win, "Banner/Text"), "VICTORY!");
  EXPECT_EQ(TextOf(win, "LevelText"), "Level 1");
  EXPECT_EQ(TextOf(win, "CollectButton/Caption"), "= X2");
  // The balance still shows the old 40: the pay of 100 is held in LevelCash until a button is
  // chosen.
  EXPECT_EQ(TextOf(end, "Balance/CashText"), "40");
  EXPECT_EQ(SaveSystem::Level(), 1);  // advanced after the texts were filled

  // No thanks waits 2 s of real time, even on a paused game.
  GameObject* noThanks = Child(win, "NoThanksButton");
  EXPECT_FALSE(noThanks->activeSelf());
  Seconds(2.1f);
  EXPECT_TRUE(noThanks->activeSelf());

  ASSERT_TRUE(Tap(Child(win, "CollectButton")));
  WatchVideo();
  EXPECT_EQ(Balance(), 240);  // credited at once, before the coins land
  // The pay is used up by the payout, so the flying coins that follow cannot credit it again. The
  // balance is checked once more after the load for that reason.
  EXPECT_EQ(CoinAnimation::LevelCash, 0);
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(Balance(), 240);
  EXPECT_EQ(SaveSystem::Coins(), 240);
  EXPECT_EQ(SaveSystem::Level(), 1);
  EXPECT_EQ(activeBuildIndex(), 2);  // the next level's scene: the empty screens were passed over
  // Exactly one result event may be written for the level, with the video's doubling marked in it.
  auto results = CustomEvents("self_inGame");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["data"]["map"]["multiReward"], "1");
  EXPECT_EQ(results[0]["data"]["map"]["pass"], "1");
  EXPECT_EQ(results[0]["data"]["map"]["skip"], "0");
}

TEST_F(ResultsScreenTest, EveryButtonGoesDeadOnTheFirstPressAndAPanelPaysOnce) {
  Boot(0, 0);
  EndIn(1, true);
  Seconds(2.1f);
  ASSERT_TRUE(Tap(Child(win, "CollectButton")));
  EXPECT_TRUE(win->pressed());
  // A second tap and no thanks during the pending video do nothing.
  Tap(Child(win, "CollectButton"));
  Tap(Child(win, "NoThanksButton"));
  // Calling the handlers directly goes round the buttons' own state, so this checks that the panel
  // itself refuses a second press while the video is pending.
  win->OnCollect();
  win->OnNoThanks();
  EXPECT_FALSE(win->paid());
  WatchVideo();
  EXPECT_TRUE(win->paid());
  EXPECT_EQ(Balance(), 200);
  // Once paid, the panel must neither pay again nor open another video. The balance stays at 2 x
  // 100.
  win->OnNoThanks();
  win->OnCollect();
  rt().RunFrames(5);
  EXPECT_FALSE(Quilm::LocalAdCanvas::Get().videoShowing());
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 200);
}

TEST_F(ResultsScreenTest, AFailedVideoPaysNothingAndLeavesTheButtonsForThePlainPay) {
  Boot(0, 10);
  Quilm::LocalChannel::Get().SetAdsMode("fail");
  EndIn(1, true);
  Seconds(2.1f);
  ASSERT_TRUE(Tap(Child(win, "CollectButton")));
  // Waits just past the moment at which the simulated video gives up. The press is then taken
  // back, so no thanks can still pay the plain 100 on top of the 10.
  Seconds(Quilm::LocalAdCanvas::kFailAfterSeconds + 0.2f);
  EXPECT_FALSE(win->pressed());
  EXPECT_FALSE(win->paid());
  EXPECT_EQ(Balance(), 10);
  ASSERT_TRUE(Tap(Child(win, "NoThanksButton")));
  EXPECT_TRUE(win->paid());
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 110);
}

TEST_F(ResultsScreenTest, WithoutAReadyVideoTheRewardButtonsAreHidden) {
  Boot();
  // Set before the race ends, so that the panel already finds no video when it opens.
  Quilm::LocalChannel::Get().SetAdsMode("notready");
  EndIn(3, false);
  EXPECT_FALSE(Child(loss, "CollectButton")->activeSelf());
  EXPECT_FALSE(Child(loss, "SkipButton")->activeSelf());
  Seconds(2.1f);
  EXPECT_TRUE(Child(loss, "NoThanksButton")->activeSelf());
}

TEST_F(ResultsScreenTest, ALossInPlaceTwoPaysTheRowsAuthoredValueAndPlaysTheLevelAgain) {
  Boot(1, 0);
  EndIn(2, false);
  ASSERT_TRUE(loss->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Row(loss, 1)->IsPlayer());
  // Row 2 pays its own 95 with nothing added for level 1, unlike first place, whose pay grows with
  // the level.
  EXPECT_EQ(Row(loss, 1)->cashText->text, "95");
  EXPECT_EQ(CoinAnimation::LevelCash, 95);
  EXPECT_EQ(TextOf(loss, "CollectButton/Amount"), "190");
  EXPECT_EQ(TextOf(loss, "Banner/Text"), ML::end::fail.Get());
  EXPECT_EQ(TextOf(loss, "SkipButton/Caption"), ML::end::skipStage.Get());
  EXPECT_EQ(TextOf(loss, "NoThanksButton/Text"), ML::end::reward.Get());
  // The interstitial of a loss names the level played, counted from 1.
  Seconds(0.3f);
  EXPECT_TRUE(Quilm::LocalAdCanvas::Get().plaqueShowing());
  // The interstitial is closed before the panel's own button is tapped. Its 0.3 s count toward the
  // 2 s that no thanks takes to appear.
  ASSERT_TRUE(Tap(Quilm::LocalAdCanvas::Get().plaqueCloseButton()));
  Seconds(2);
  ASSERT_TRUE(Tap(Child(loss, "NoThanksButton")));
  // A loss leads back to the same scene, so the index is noted here and must be unchanged after
  // the load.
  const int builtFrom = activeBuildIndex();
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 95);
  EXPECT_EQ(SaveSystem::Level(), 1);
  EXPECT_EQ(activeBuildIndex(), builtFrom);
}

TEST_F(ResultsScreenTest, ALossInPlaceFiveShowsThePlayerOnTheFourthRowWith60AndCollectPays120) {
  Boot(0, 0);
  EndIn(5, false);
  // The panel has no row of its own for place 5, so the fourth row is given to the player, with
  // the pay of the true place: 80 - 20 = 60, or 120 with the video.
  StandingObject* fourth = Row(loss, 3);
  ASSERT_TRUE(fourth->gameObject()->activeSelf());
  EXPECT_TRUE(fourth->IsPlayer());
  EXPECT_EQ(fourth->playerName->text, SaveSystem::PlayerName());
  EXPECT_EQ(fourth->playerStanding->text, "");
  EXPECT_EQ(fourth->cashText->text, "60");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Row(loss, i)->IsPlayer()) << "row " << i;
  EXPECT_EQ(TextOf(loss, "CollectButton/Amount"), "120");
  ASSERT_TRUE(Tap(Child(loss, "CollectButton")));
  WatchVideo();
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 120);
  EXPECT_EQ(SaveSystem::Level(), 0);
}

TEST_F(ResultsScreenTest, ASkippedLevelAdvancesByOneAndGoesOnAsAfterAWin) {
  Boot(0, 0);
  EndIn(3, false);
  EXPECT_EQ(SaveSystem::Level(), 0);
  // The skip also needs a video watched to its end, but that video buys the level and does not
  // double the pay.
  ASSERT_TRUE(Tap(Child(loss, "SkipButton")));
  Tap(Child(loss, "SkipButton"));  // the second tap of a double tap
  WatchVideo();
  EXPECT_TRUE(loss->skipped());
  EXPECT_TRUE(loss->succesfull);
  // The skip turns the lost result into a successful one, which is what sends the game to the next
  // level and not back to this one.
  EXPECT_TRUE(WinLoseController::IsSuccessful);
  EXPECT_EQ(SaveSystem::Level(), 1);
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Level(), 1);
  EXPECT_EQ(SaveSystem::Coins(), 90);  // row 3's plain pay
  EXPECT_EQ(activeBuildIndex(), 2);    // the next level, not the skipped one again
  auto results = CustomEvents("self_inGame");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["data"]["map"]["skip"], "1");
}

TEST_F(ResultsScreenTest, AnEliminatedPlayerIsPaidAsPlaceFourWithTheStandingsShown) {
  Boot(0, 0);
  // Raised before the race ends, so that the result already knows of the elimination. By z the
  // player would be in place 2 with 95, yet the pay must be the 80 of place 4.
  UIManager::OnPlayerEliminated.Raise();
  GameObject* rows = Row(loss, 0)->transform()->parent()->gameObject();
  // Hidden on purpose, to see that opening the result shows the standings again.
  rows->SetActive(false);
  EndIn(2, false);
  EXPECT_TRUE(rows->activeSelf());
  EXPECT_EQ(CoinAnimation::LevelCash, 80);
  EXPECT_EQ(loss->levelPay(), 80);
  EXPECT_FALSE(Row(loss, 1)->IsPlayer());
  Seconds(2.1f);
  ASSERT_TRUE(Tap(Child(loss, "NoThanksButton")));
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 80);
}

TEST_F(ResultsScreenTest, EveryResultStartsFromNoPayAndPaysFromTheValueNotTheText) {
  Boot(0, 0);
  CoinAnimation::LevelCash = 999;  // a pay of an earlier result never paid out
  // The canvas is opened by hand, without a race end, so that SetTexts can be given standings that
  // lack the player.
  UIManager::instance()->GameToEndCanvas();
  end->OpenCanvas(false, false);
  // The player is not among the standings (no place): nothing to pay.
  loss->SetTexts(false, {{1, "A"}, {2, "B"}, {3, "C"}}, -1);
  EXPECT_EQ(CoinAnimation::LevelCash, 0);
  Row(loss, 0)->cashText->text = "5000";  // what a row shows is never read back
  Seconds(2.1f);
  ASSERT_TRUE(Tap(Child(loss, "NoThanksButton")));
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 0);
}

TEST_F(ResultsScreenTest, TheNextScreenPassesOverEmptyCanvasesDownToTheNextLevel) {
  Boot(3, 0);
  UIManager* ui = UIManager::instance();
  // A loss is decided before any other screen is looked at. After a win the order is bonus offer,
  // chest room, skin progress, next level, and the panels below are added from the last of these
  // to the first.
  EXPECT_EQ(EndingObjectHandler::ChooseNextScreen(false), Next::PlayAgain);
  EXPECT_EQ(EndingObjectHandler::ChooseNextScreen(true), Next::NextLevel);  // every later screen is empty
  // A child object is what makes a canvas count as filled, so an empty one is passed over even
  // when its turn has come.
  GameObject::Create("Panel", ui->skinProgressCanvas->transform());
  EXPECT_EQ(EndingObjectHandler::ChooseNextScreen(true), Next::SkinProgress);
  SaveSystem::KeyCount(3);
  EXPECT_EQ(EndingObjectHandler::ChooseNextScreen(true), Next::SkinProgress);  // the chest room is empty
  GameObject::Create("Panel", ui->chestCanvas->transform());
  EXPECT_EQ(EndingObjectHandler::ChooseNextScreen(true), Next::ChestRoom);
  GameObject::Create("Panel", ui->preBonusCanvas->transform());
  EXPECT_EQ(EndingObjectHandler::ChooseNextScreen(true), Next::BonusOffer);  // level 3 done: 3 mod 3 = 0
  // 4 mod 3 = 1, so no bonus is due although its canvas is filled, and the choice falls to the
  // chest room with its three keys.
  SaveSystem::Level(4);
  EXPECT_EQ(EndingObjectHandler::ChooseNextScreen(true), Next::ChestRoom);
}

TEST_F(ResultsScreenTest, TheLookFollowsTheResultInBothLanguages) {
  // Set before the boot, so that the texts are already filled in this language when the panel
  // opens.
  Localizer::SetOverride(Localizer::Language::Chinese);
  Boot(0, 0);
  EndIn(1, true);
  EXPECT_EQ(TextOf(win, "Banner/Text"), "胜利");
  EXPECT_EQ(TextOf(win, "LevelText"), "关卡 1");
  EXPECT_EQ(TextOf(win, "CollectButton/Caption"), "领取X2");
  EXPECT_EQ(TextOf(win, "NoThanksButton/Text"), "单倍领取");
  EXPECT_TRUE(end->IsWin());
  // The same canvas opened on a loss turns to the loss look.
  end->OpenCanvas(false, false);
  // The standings of the race just ended are used again with the player in place 2. This second
  // filling is what writes the loss texts.
  loss->SetTexts(false, WinLoseController::lastStandings(), 2);
  EXPECT_FALSE(win->gameObject()->activeSelf());
  EXPECT_TRUE(loss->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(loss, "Banner/Text"), "闯关失败");
  EXPECT_EQ(TextOf(loss, "SkipButton/Caption"), "跳过\n本关");
}

// A short silent 16-bit mono WAV.
void WriteWav(const std::string& path) {
  // 1600 samples at 8000 a second last 0.2 s and take 3200 bytes, two for each sample.
  const uint32_t rate = 8000, samples = 1600, bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // Both helpers write the bytes in the order of the host, so the little-endian header that WAV
  // asks for needs a little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // RIFF counts what follows its first 8 bytes: 36 bytes of header and the 3200 of sound. The
  // format chunk after it is 16 bytes long and says PCM with one channel.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::vector<char> zeros(bytes, 0);
  out.write(zeros.data(), bytes);
}

TEST_F(ResultsScreenTest, TheResultPlaysItsSoundWhenOneIsAuthoredAndNothingOtherwise) {
  // The sound is written into a private copy of the assets, so the real ones stay as they are.
  UseAssetCopy();
  WriteWav((temp.path() / "assets/Resources/win.wav").string());
  GameObject* go = GameObject::Create("SoundManager");
  // Kept inactive until the list is filled, so that the manager finds its entry when it wakes.
  // Activating it is what sets the instance and makes the child source named after the sound type.
  go->SetActive(false);
  auto* sounds = go->AddComponent<Zelvan::Core::SoundManager>();
  sounds->sounds = {{static_cast<int>(Zelvan::Core::SoundType::Win), "win.wav"}};
  go->SetActive(true);
  ASSERT_EQ(Zelvan::Core::SoundManager::instance(), sounds);
  EXPECT_TRUE(sounds->HasEntry(Zelvan::Core::SoundType::Win));
  EXPECT_FALSE(sounds->HasEntry(Zelvan::Core::SoundType::Fail));
  // This local is the audio source and hides the fixture's win panel for the rest of the test.
  auto* win = sounds->transform()->Find("Win")->gameObject()->GetComponent<AudioSource>();
  ASSERT_NE(win->clip(), nullptr);
  Boot(0, 0);  // the manager lives on across the scene loads
  ASSERT_EQ(Zelvan::Core::SoundManager::instance(), sounds);
  EXPECT_FALSE(win->isPlaying());
  EndIn(1, true);
  EXPECT_TRUE(win->isPlaying());
  // A loss asks for Fail, which has no entry here: nothing plays, nothing breaks.
  Zelvan::Core::SoundManager::PlaySound(Zelvan::Core::SoundType::Fail);
}

// The older combined panel, built on the results canvas with its own payout.
class OlderResultsPanelTest : public ResultsScreenTest {
 protected:
  // Needs a booted level, as the panel hangs under its results canvas. The canvas is opened last,
  // when rows, buttons and payout are all wired.
  void Build() {
    GameObject* go = GameObject::Create("OldEnd", end->transform());
    go->AddComponent<RectTransform>();
    old = go->AddComponent<Zelvan::UI::UIEnd>();
    for (int i = 0; i < 4; ++i) {
      GameObject* r = GameObject::Create("Row", go->transform());
      r->AddComponent<RectTransform>();
      auto* row = r->AddComponent<StandingObject>();
      row->cashText = GameObject::Create("Cash", r->transform())->AddComponent<Text>();
      row->playerName = GameObject::Create("Name", r->transform())->AddComponent<Text>();
      row->playerStanding = GameObject::Create("Place", r->transform())->AddComponent<Text>();
      // The authored values are 100, 95 and 90, and 0 for the fourth row.
      row->SetPlayerCash(i < 3 ? 100 - 5 * i : 0);
      old->objects.push_back(row);
    }
    // The loop runs over the addresses of the handle fields, so that each new button can be stored
    // in its own field.
    for (auto* h : {&old->winCollectButton, &old->winNoThanksButton, &old->loseCollectButton, &old->loseSkipButton,
                    &old->loseNoThanksButton}) {
      GameObject* b = GameObject::Create("Button", go->transform());
      b->AddComponent<RectTransform>();
      b->AddComponent<Button>();
      *h = b;
    }
    old->endText = GameObject::Create("EndText", go->transform())->AddComponent<Text>();
    GameObject* payout = GameObject::Create("Payout", go->transform());
    payout->AddComponent<RectTransform>();
    auto* coins = payout->AddComponent<CoinAnimation>();
    coins->uiEnd = end->gameObject();
    // The panel itself receives the end of the payout for a win and a loss alike.
    coins->winObjectHandler = go;
    coins->lossObjectHandler = go;
    coins->animatedCoinAmount = 0;  // no flight: the payout ends at once
    old->ca3D = coins;
    UIManager::instance()->GameToEndCanvas();
  }
  bool Live(const Handle<GameObject>& b) { return b->GetComponent<Button>()->IsInteractable(); }
  Zelvan::UI::UIEnd* old = nullptr;
};

TEST(OlderResultsPay, FirstPlaceIsTheOlderFormulaTruncatedTwice) {
  struct Case {
    int base, level, lastIndex, variant, pay;
  };
  // A sixth of the base is added for each level and the sum is cut: 100 at level 4 gives 166. The
  // cube then acts on the cut value, 166 x 3 / 6 = 83, and for base 90 at level 5 165 x 2 = 330.
  for (const Case& c : {Case{100, 0, 0, 0, 100}, Case{100, 3, 0, 0, 150}, Case{100, 4, 0, 0, 166},
                        Case{100, 4, 3, 2, 83}, Case{90, 5, 2, 0, 330}})
    EXPECT_EQ(Zelvan::UI::UIEnd::OlderFirstPlacePay(c.base, c.level, c.lastIndex, c.variant), c.pay)
        << c.base << " at level " << c.level << ", cube " << c.lastIndex << ", variant " << c.variant;
}

TEST_F(OlderResultsPanelTest, ItsVideoPaysThroughTheOlderEventsOnceAndAnEndedVideoBringsTheButtonsBack) {
  Boot(3, 0);
  Build();
  old->SetTexts(true, {{1, "Me"}, {2, "B"}, {3, "C"}}, 1);
  EXPECT_EQ(old->objects[0]->cashText->text, "150");  // the newer panels pay 130 here
  EXPECT_EQ(old->endText->text, ML::end::victory.Get());
  old->OnCollect();
  EXPECT_TRUE(old->waitingForVideo());
  EXPECT_FALSE(Live(old->winNoThanksButton));
  // The events are raised by hand in place of a real video. An end without a reward event must
  // free the buttons and pay nothing.
  AdEventHandler::OnRewardedVideoEnded.Raise();  // closed without the reward
  EXPECT_FALSE(old->waitingForVideo());
  EXPECT_TRUE(Live(old->winCollectButton));
  EXPECT_FALSE(old->paid());
  old->OnCollect();
  // The reward event comes twice and no thanks follows, yet the pay is credited once: 2 x 150 =
  // 300.
  AdEventHandler::OnEndLevelWinningsEvent.Raise();
  AdEventHandler::OnEndLevelWinningsEvent.Raise();
  old->OnNoThanks();
  EXPECT_TRUE(old->paid());
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 300);
}

TEST_F(OlderResultsPanelTest, ItsSkipAdvancesTheLevelAndItsDelayLeadsOnFromTheResults) {
  Boot(0, 0);
  Build();
  old->SetTexts(false, {{1, "A"}, {2, "Me"}, {3, "C"}}, 2);
  EXPECT_EQ(old->levelPay(), 95);
  // From here the panel waits for the skip event alone. That pays the row's plain 95, not the
  // double.
  old->OnSkip();
  AdEventHandler::OnEndLevelWinningsEvent.Raise();  // another video's reward pays nothing here
  EXPECT_FALSE(old->paid());
  AdEventHandler::OnSkipLevelEvent.Raise();
  EXPECT_TRUE(old->paid());
  EXPECT_TRUE(old->succesfull);
  EXPECT_EQ(SaveSystem::Level(), 1);
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(SaveSystem::Coins(), 95);
  EXPECT_EQ(activeBuildIndex(), 2);

  // The 2 s switch to the skin progress goes on to the next level while that screen is empty.
  loads = rt().sceneLoadCount();
  rt().RunFrames(3);
  StartLevel();
  rt().RunFrames(2);
  // The earlier canvas and panel went with their scene, so both are set up anew on the loaded
  // level.
  end = EndCanvas::instance();
  ASSERT_NE(end, nullptr);
  Build();
  int changes = 0;
  EventToken token = Zelvan::Core::GameManager::OnBeforeNewLevel.Subscribe([&] { ++changes; });
  old->OpenSkinProgressLater();
  // The two waits bracket the delay: nothing by 1.8 s, one change by 2.2 s.
  Seconds(1.8f);
  EXPECT_EQ(changes, 0);
  Seconds(0.4f);
  EXPECT_EQ(changes, 1);
  // The handler refers to a local counter, so it must be gone before the test returns.
  Zelvan::Core::GameManager::OnBeforeNewLevel.Unsubscribe(token);
  ASSERT_TRUE(RunUntilLoaded());
}

}  // namespace
