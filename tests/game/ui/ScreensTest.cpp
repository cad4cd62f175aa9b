// The screens of a level scene, loaded from the real assets and pressed through
// injected pointer events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/Application.h"
#include "engine/audio/components/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/TJ.h"
#include "engine/render/components/Camera.h"
#include "game/ui/FloatTipCanvas.h"
#include "game/publisher/LocalChannel.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/InputFieldEventHandler.h"
#include "game/util/LanguageText.h"
#include "game/ui/NickNames.h"
#include "game/ui/PlayerCanvasHandler.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIStart.h"
#include "game/publisher/LocalAdCanvas.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Core::GameManager;
using Zelvan::Save::SaveSystem;
using Zelvan::Translation::Localizer;
using Zelvan::UI::PlayerCanvasHandler;
using Zelvan::UI::UIStart;

namespace {

// Boots a real level scene for each test, finds its objects by path, presses them through injected
// pointer events and checks canvases, texts, saved values and the time scale. BootAndShow comes
// first in each boot, since the UI objects exist only after it. Tap then refreshes the layout,
// clicks and runs a frame, so the checks after it see the result. Time moves only by the frames a
// test runs. The fixture also counts how often GameManager::Playable is raised, which tells
// whether a level started, and started once.
class ScreensTest : public TestSupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The callback captures this, so the token is kept for TearDown to take the subscription back
    // while the fixture still exists.
    playable_ = GameManager::Playable.Subscribe([this] { ++playableRaised; });
  }
  void TearDown() override {
    GameManager::Playable.Unsubscribe(playable_);
    // This flag is static and ThePauseOverlayResumesOnARealPress turns it on. Resetting it here
    // works even when an assertion ends that test early.
    Application::isMobilePlatform = false;
    GameTest::TearDown();
  }

  // By path from a scene root, active or not.
  GameObject* Find(const std::string& path) {
    // "UI/StartCanvas/TapArea" splits into the root "UI" and the rest "StartCanvas/TapArea". A
    // path with no slash names the root itself: substr(0, npos) is the whole string.
    size_t slash = path.find('/');
    GameObject* root = Runtime::Find(path.substr(0, slash));
    Transform* t = root && slash != std::string::npos ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
    GameObject* go = slash == std::string::npos ? root : (t ? t->gameObject() : nullptr);
    // An ASSERT cannot be used in a function that returns a value, so a missing object fails the
    // test here and the caller goes on with null.
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  // Null counts as not active.
  static bool Active(GameObject* go) { return go && go->activeInHierarchy(); }
  // A tap in the middle of the object, as a finger would give it.
  void Tap(GameObject* go, int finger = 1) {
    ASSERT_NE(go, nullptr);
    // The layout has to be current before the rectangle is read, because the object may have been
    // shown or moved since the last one.
    UiSystem::Get().UpdateLayout();
    Vector2 at = go->GetComponent<RectTransform>()->screenRect().center();
    // Something must take the raycast at this point, or the click would land on nothing and the
    // later checks would fail for an unclear reason. A failed ASSERT leaves Tap only; the calling
    // test carries on.
    ASSERT_EQ(EventSystem::Get().Raycast(at) ? true : false, true);
    EventSystem::InjectClick(at, finger);
    rt().Frame(1.0f / 60);
  }
  std::string TextOf(const std::string& path) {
    GameObject* go = Find(path);
    auto* t = go ? go->GetComponent<Text>() : nullptr;
    // The placeholder makes a missing Text component show up as a readable mismatch in the
    // caller's comparison.
    return t ? t->text : "<no text>";
  }
  // The local channel's video or interstitial in front: closed by its close button,
  // as a player does once it has run.
  void CloseAd() {
    auto& ads = Quilm::LocalAdCanvas::Get();
    // The interstitial is looked at after the video's close has been pressed, so one that comes up
    // behind the video is closed in the same call. With neither showing, only the two frames run.
    if (ads.videoShowing()) Tap(ads.videoCloseButton());
    if (ads.plaqueShowing()) Tap(ads.plaqueCloseButton());
    rt().RunFrames(2);
  }
  // Dereferenced without a check, so call it only after BootAndShow has returned true. Fetch it
  // again after a restart, as the scene's objects are new then.
  UIManager& ui() { return *UIManager::instance(); }
  bool BootAndShow() {
    if (!BootToLevel()) return false;
    rt().RunFrames(2);
    return UIManager::instance() != nullptr;
  }

  int playableRaised = 0;

 private:
  EventToken playable_;
};

// ---- start screen -----------------------------------------------------------------------

TEST_F(ScreensTest, ATapOnTheStartScreenStartsTheLevelOnce) {
  ASSERT_TRUE(BootAndShow());
  GameObject* start = Find("UI/StartCanvas");
  EXPECT_TRUE(Active(start));
  EXPECT_FALSE(Active(Runtime::Find("UI/GameCanvas")));
  EXPECT_EQ(playableRaised, 0);

  Tap(Find("UI/StartCanvas/TapArea"));
  EXPECT_EQ(playableRaised, 1);
  EXPECT_FALSE(Active(start));
  EXPECT_TRUE(Active(Find("UI/GameCanvas")));
  EXPECT_TRUE(log.Contains("GameStared"));

  // Every other start control after the first: the level has started already.
  UIStart* controls = UIStart::instance();
  // The start controls must still be reachable after their canvas is hidden, because the calls
  // below go to them directly.
  ASSERT_NE(controls, nullptr);
  controls->StartGame();
  controls->ActivateCounter();
  controls->OnClick_RvButton();
  rt().RunFrames(300);  // a video would have ended by now
  EXPECT_EQ(playableRaised, 1);
  EXPECT_EQ(log.Count("GameStared"), 1);
}

TEST_F(ScreensTest, ATapWhileTheOfferVideoPlaysStartsOnceAndGrantsNoBricks) {
  ASSERT_TRUE(BootAndShow());
  int bricks = 0;
  // The callback holds a reference to a local counter, so it must be unsubscribed before the test
  // returns.
  EventToken t = UIStart::OnAddBricks.Subscribe([&] { ++bricks; });
  GameObject* offer = Find("UI/StartCanvas/OfferButton");
  ASSERT_TRUE(Active(offer));  // the local channel has a video ready
  Tap(offer);
  // The video covers the screen, so the start comes as the tap area would send it.
  UIStart::instance()->StartGame();
  rt().RunFrames(60 * 4);  // the simulated video (3 s) ends
  CloseAd();
  // Two things could have started the level here, the direct StartGame and the end of the offer
  // video. Only the first may count, and the late video must not pay its reward either.
  EXPECT_EQ(playableRaised, 1);
  EXPECT_EQ(bricks, 0);
  UIStart::OnAddBricks.Unsubscribe(t);
}

TEST_F(ScreensTest, AWatchedOfferVideoAddsBricksAndStarts) {
  ASSERT_TRUE(BootAndShow());
  int bricks = 0;
  EventToken t = UIStart::OnAddBricks.Subscribe([&] { ++bricks; });
  Tap(Find("UI/StartCanvas/OfferButton"));
  EXPECT_EQ(playableRaised, 0);  // the video plays first
  // 240 frames of 1/60 s make 4 s, which is past the end of the 3 s video but leaves it open until
  // its close button is pressed.
  rt().RunFrames(60 * 4);
  EXPECT_EQ(bricks, 0);  // the reward waits for the close
  CloseAd();
  // Closing the watched video does both: it raises OnAddBricks and starts the level, each one
  // time.
  EXPECT_EQ(bricks, 1);
  EXPECT_EQ(playableRaised, 1);
  EXPECT_TRUE(TJ::addBrick);
  UIStart::OnAddBricks.Unsubscribe(t);
}

TEST_F(ScreensTest, TheOfferButtonShowsOnlyWhenAVideoIsReady) {
  for (const char* mode : {"ready", "notready"}) {
    SCOPED_TRACE(mode);
    SimulateRestart();
    // Set between the restart and the boot, so the start screen comes up with this mode already in
    // force.
    Quilm::LocalChannel::Get().settings().adsMode = mode;
    ASSERT_TRUE(BootAndShow());
    EXPECT_EQ(Active(Runtime::Find("UI/StartCanvas/OfferButton")), std::string(mode) == "ready");
    EXPECT_EQ(UIStart::instance()->offerAdName(), "dj_tqvn");
  }
}

TEST_F(ScreensTest, TheCountdownStartsTheLevelThroughTheStartControls) {
  ASSERT_TRUE(BootAndShow());
  auto* counter = GameObject::Create("Counter");
  // The object stays inactive while it is put together, so from and stepSeconds hold the test's
  // values when the counter first wakes.
  counter->SetActive(false);
  auto* text = counter->AddComponent<Text>();
  auto* c = counter->AddComponent<Zelvan::UI::UICounter>();
  c->from = 3;
  c->stepSeconds = 0.5f;
  counter->SetActive(true);
  EXPECT_EQ(text->text, "3");
  // 40 frames are 0.67 s: past the first step at 0.5 s and short of the second at 1.0 s, so the
  // text has gone from 3 to 2.
  rt().RunFrames(40);
  EXPECT_EQ(text->text, "2");
  // 60 more frames bring the total to 1.67 s, past the third step at 1.5 s, where the countdown
  // runs out and starts the level.
  rt().RunFrames(60);
  EXPECT_EQ(playableRaised, 1);
  UIStart::instance()->StartGame();  // the tap after the countdown: too late to start again
  EXPECT_EQ(playableRaised, 1);
  rt().Frame(1.0f / 60);
  EXPECT_EQ(Runtime::Find("Counter"), nullptr);
}

// ---- language ----------------------------------------------------------------------------

struct LanguageCase {
  // Forced before the boot; the other fields are what the booted scene must then show or log.
  Localizer::Language lang;
  const char* tapToStart;
  const char* level;
  const char* settings;
  const char* exitTitle;
  // Looked for in the log, while the four texts above are read from the screen.
  const char* backKeyLog;
};

TEST_F(ScreensTest, TheLanguageSettingPicksEveryScreensTexts) {
  const LanguageCase cases[] = {
      {Localizer::Language::Chinese, "点击开始", "关卡 1", "设置", "真的要退出吗？", "按返回键 - 游戏内退出"},
      {Localizer::Language::English, "Tap TO START", "Level 1", "SETTING", "Exit now?",
       "Back key - the game's exit dialog"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lang));
    SimulateRestart();
    // Emptied in each round so that the back key message found below must come from this round's
    // boot.
    log.Clear();
    // The override has to be in place before the scene boots, since the start screen's texts are
    // checked straight after it.
    Localizer::SetOverride(c.lang);
    ASSERT_TRUE(BootAndShow());
    EXPECT_EQ(Localizer::lang, c.lang);
    EXPECT_EQ(TextOf("UI/StartCanvas/TapToStart"), c.tapToStart);
    EXPECT_EQ(TextOf("UI/StartCanvas/LevelText"), c.level);
    Tap(Find("UI/StartCanvas/SettingsButton"));
    EXPECT_EQ(TextOf("UI/SettingsCanvas/Panel/Header"), c.settings);
    // The settings canvas is closed first, so the escape key meets the plain start screen and
    // opens the exit dialog.
    ui().SettingsCanvasToggle(false);
    Quilm::GameCtrl::HandleEscapeKey();
    rt().Frame(1.0f / 60);
    EXPECT_EQ(TextOf("UI/ExitCanvas/Panel/Title"), c.exitTitle);
    EXPECT_TRUE(log.Contains(c.backKeyLog));
  }
}

TEST_F(ScreensTest, ALaterLocalizerRemovesItselfAndTheFirstSettingHolds) {
  ASSERT_TRUE(BootAndShow());  // the boot scene's localizer is the one kept
  Localizer* first = Localizer::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Runtime::FindObjectsOfType<Localizer>().size(), 1u);
  auto* later = GameObject::Create("Later");
  // Inactive while it is set up, so the second localizer already asks for English when it wakes.
  // Otherwise the test could not tell whether its setting was ignored.
  later->SetActive(false);
  later->AddComponent<Localizer>()->language = Localizer::Language::English;
  later->SetActive(true);
  // The extra localizer's object is gone after this frame; the first instance and the static
  // language must be untouched by it.
  rt().Frame(1.0f / 60);
  EXPECT_EQ(Localizer::instance(), first);
  EXPECT_EQ(Localizer::lang, Localizer::Language::Chinese);
  EXPECT_EQ(Runtime::Find("Later"), nullptr);
}

// ---- name tags and the name entry --------------------------------------------------------

TEST_F(ScreensTest, EveryCharacterWearsANameTagAndOpponentsHaveDistinctNames) {
  ASSERT_TRUE(BootAndShow());
  auto tags = Runtime::FindObjectsOfType<PlayerCanvasHandler>();
  // One player and five opponents.
  ASSERT_EQ(tags.size(), 6u);
  const auto& list = ML::NickNames::cnNicks();
  // A set drops repeated names, so five entries for five opponents prove that the names differ.
  std::set<std::string> opponents;
  int players = 0;
  for (PlayerCanvasHandler* t : tags) {
    if (t->isPlayer) {
      ++players;
      EXPECT_EQ(t->Nick(), SaveSystem::PlayerName());
      EXPECT_EQ(t->Nick(), "我");
      continue;
    }
    // An opponent's name must come from the Chinese nickname list.
    EXPECT_NE(std::find(list.begin(), list.end(), t->Nick()), list.end()) << t->Nick();
    opponents.insert(t->Nick());
  }
  EXPECT_EQ(players, 1);
  EXPECT_EQ(opponents.size(), 5u);
  // The static index ends at 5, the number of opponents; the player's tag does not count towards
  // it.
  EXPECT_EQ(PlayerCanvasHandler::index, 5);
}

TEST_F(ScreensTest, ANameTagFacesAlongTheCamerasLineOfSight) {
  ASSERT_TRUE(BootAndShow());
  rt().RunFrames(2);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  for (PlayerCanvasHandler* t : Runtime::FindObjectsOfType<PlayerCanvasHandler>()) {
    // The direction from the camera to the tag. A dot product above 0.999 keeps the tag's forward
    // within about 2.6 degrees of it, pointing away from the camera; a tag turned towards the
    // camera would give nearly -1.
    Vector3 look = (t->transform()->position() - cam->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(t->transform()->forward(), look), 0.999f);
  }
}

struct NameCase {
  const char* what;
  std::string typed;
  std::string stored;  // "<saved>": the name that was saved before
};

TEST_F(ScreensTest, TheNameEntryTrimsCutsAndStoresSafely) {
  ASSERT_TRUE(BootAndShow());
  SaveSystem::PlayerName("Ada");
  std::string cjk;
  // Each of these characters takes three bytes in UTF-8. The 40 typed ones must be cut to 16
  // characters, which is 48 bytes; a cut at 16 bytes would split the sixth character.
  for (int i = 0; i < 40; ++i) cjk += "砖";
  std::string cjk16;
  for (int i = 0; i < 16; ++i) cjk16 += "砖";
  // The expected rules are: trim the ends, keep the old name if nothing is left, cut to 16
  // characters, drop control characters and broken bytes, and turn an inner line break into a
  // space. In the control character case the literal "B\nC\0D" ends at its zero byte when
  // appended, so the D is never typed and "A[2JB C" is left.
  const NameCase cases[] = {
      {"trimmed", "  Bob \t", "Bob"},
      {"only white space", " \t \n ", "<saved>"},
      {"1000 characters", std::string(1000, 'x'), std::string(16, 'x')},
      {"long Chinese", cjk, cjk16},
      {"control characters", std::string("A\x01\x1b[2J\x7f") + "B\nC\0D", "A[2JB C"},
      {"broken UTF-8",
       "\xff\xfe"
       "Zoe\xc3",
       "Zoe"},
      {"quotes and braces", "\"},{\"level\":99", "\"},{\"level\":99"},
      {"markup stays text", "<color=red>Eve", "<color=red>Eve"},
  };
  // The search takes inactive objects too, because the name panel may be hidden on this start
  // screen.
  InputFieldEventHandler* entry = Runtime::FindObjectOfType<InputFieldEventHandler>(true);
  ASSERT_NE(entry, nullptr);
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same saved name, so a kept "Ada" cannot be confused with the
    // result of the case before.
    SaveSystem::PlayerName("Ada");
    entry->ChangeNickInputed(c.typed);
    std::string expect = c.stored == "<saved>" ? "Ada" : c.stored;
    EXPECT_EQ(SaveSystem::PlayerName(), expect);
    // The stored record is still one valid JSON object, the name inside it intact.
    std::string raw = PlayerPrefs::GetString(SaveSystem::SAVE_PLAYER_INFO, "");
    // With exceptions turned off, a broken record comes back as a discarded value, and the
    // assertion below can print the raw text.
    nlohmann::json record = nlohmann::json::parse(raw, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << raw;
    // The name with quotes and braces tries to add a level of 99 to the record. The level must
    // stay 0, so the name was escaped as text.
    EXPECT_EQ(SaveSystem::Level(), 0);
    // The restart makes the second check read the name from storage.
    SimulateRestart();
    EXPECT_EQ(SaveSystem::PlayerName(), expect);
    ASSERT_TRUE(BootAndShow());
    // The restart replaced the scene, so the old entry pointer must not be used again.
    entry = Runtime::FindObjectOfType<InputFieldEventHandler>(true);
    ASSERT_NE(entry, nullptr);
  }
}

TEST_F(ScreensTest, ANameTypedIntoTheFieldReachesThePlayersTagAndTheSave) {
  GameManager::UseNickName = true;
  ASSERT_TRUE(BootAndShow());
  // The flag is needed only while the scene boots. It goes back at once so that this static does
  // not carry over into other tests, and the panel must remain shown.
  GameManager::UseNickName = false;
  GameObject* field = Find("UI/StartCanvas/NickNamePanel/NameInput");
  ASSERT_TRUE(Active(field));
  EXPECT_EQ(field->GetComponent<InputField>()->text(), "我");
  Tap(field);
  auto* input = field->GetComponent<InputField>();
  ASSERT_TRUE(input->isFocused());
  // The old name is cleared without a notification, so the handler first hears of a change through
  // the typed text.
  input->SetTextWithoutNotify("");
  input->AppendText("  小明  ");
  // Ending the edit is what submits the name. The handler trims it, saves it, and the field and
  // the player's tag take the trimmed form.
  input->DeactivateInputField();
  rt().Frame(1.0f / 60);
  EXPECT_EQ(SaveSystem::PlayerName(), "小明");
  EXPECT_EQ(input->text(), "小明");
  for (PlayerCanvasHandler* t : Runtime::FindObjectsOfType<PlayerCanvasHandler>()) {
    if (t->isPlayer) {
      EXPECT_EQ(t->Nick(), "小明");
    }
  }
}

// ---- settings ----------------------------------------------------------------------------

TEST_F(ScreensTest, TheSettingsSwitchesAreSavedAndHoldAfterARestart) {
  ASSERT_TRUE(BootAndShow());
  // Both switches are on in a fresh save; the taps below depend on this, since each press turns a
  // switch to its other side.
  ASSERT_TRUE(SaveSystem::SoundOn());
  ASSERT_TRUE(SaveSystem::VibrationOn());
  Tap(Find("UI/StartCanvas/SettingsButton"));
  GameObject* settings = Find("UI/SettingsCanvas");
  ASSERT_TRUE(Active(settings));
  auto* sound = Find("UI/SettingsCanvas/Panel/Rows/Sound/Switch")->GetComponent<Slider>();
  EXPECT_EQ(sound->value(), 1.0f);
  // The press goes to the whole row, not to the small switch in it, and the slider follows: 1 is
  // on, 0 is off.
  Tap(Find("UI/SettingsCanvas/Panel/Rows/Sound"));
  Tap(Find("UI/SettingsCanvas/Panel/Rows/Vibration"));
  EXPECT_FALSE(SaveSystem::SoundOn());
  EXPECT_FALSE(SaveSystem::VibrationOn());
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_FALSE(Zelvan::Fx::Taptic::tapticOn);
  EXPECT_EQ(sound->value(), 0.0f);
  Tap(Find("UI/SettingsCanvas/Panel/Close"));
  EXPECT_FALSE(Active(settings));

  SimulateRestart();
  // Sound and vibration are put back on by hand after the restart. The checks after the boot can
  // then pass only if the boot applies the saved switches.
  AudioListener::SetPause(false);
  Zelvan::Fx::Taptic::tapticOn = true;
  ASSERT_TRUE(BootAndShow());
  EXPECT_FALSE(SaveSystem::SoundOn());
  EXPECT_FALSE(SaveSystem::VibrationOn());
  EXPECT_TRUE(AudioListener::pause());  // applied at boot
  EXPECT_FALSE(Zelvan::Fx::Taptic::tapticOn);
  Tap(Find("UI/StartCanvas/SettingsButton"));
  EXPECT_EQ(Find("UI/SettingsCanvas/Panel/Rows/Sound/Switch")->GetComponent<Slider>()->value(), 0.0f);
  EXPECT_EQ(Find("UI/SettingsCanvas/Panel/Rows/Vibration/Switch")->GetComponent<Slider>()->value(), 0.0f);
  Tap(Find("UI/SettingsCanvas/Panel/Rows/Sound"));
  EXPECT_TRUE(SaveSystem::SoundOn());
  EXPECT_FALSE(AudioListener::pause());
  // A failed EXPECT does not stop the test, so this line leaves the static pause flag off for the
  // next tests either way.
  AudioListener::SetPause(false);
}

// ---- exit dialog and pause ----------------------------------------------------------------

TEST_F(ScreensTest, EscapeOpensTheExitDialogAndCancelGivesBackTheTimeScale) {
  ASSERT_TRUE(BootAndShow());
  // Half speed is used because it differs from the normal 1, so giving back the old scale cannot
  // be mistaken for a reset to 1.
  Time::SetTimeScale(0.5f);
  Quilm::GameCtrl::HandleEscapeKey();
  GameObject* exit = Find("UI/ExitCanvas");
  EXPECT_TRUE(Active(exit));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(TextOf("UI/ExitCanvas/Panel/Exit/Text"), "退出");
  EXPECT_EQ(TextOf("UI/ExitCanvas/Panel/Cancel/Text"), "留下");

  Quilm::GameCtrl::HandleEscapeKey();  // time stands still: refused
  // Opening the dialog a second time must not remember the present scale of 0 as the one to give
  // back, or Cancel would leave the game frozen.
  ui().ExitCanvasToggle(true);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  CloseAd();  // the exit interstitial in front of the dialog
  Tap(Find("UI/ExitCanvas/Panel/Cancel"));
  EXPECT_FALSE(Active(exit));
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FALSE(Application::quitRequested());

  // The key works again after Cancel, as time is running.
  Quilm::GameCtrl::HandleEscapeKey();
  CloseAd();
  Tap(Find("UI/ExitCanvas/Panel/Exit"));
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ScreensTest, AnExitDialogLeftOpenOverTheLoadingScreenDoesNotFreezeTheNextScene) {
  ASSERT_TRUE(BootAndShow());
  StartLevel();
  GameManager::LoadNextScene();  // the loading screen comes on
  EXPECT_TRUE(Active(Find("UI/LoadingCanvas")));
  Quilm::GameCtrl::HandleEscapeKey();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The count is taken before waiting, so any change means that the next scene has come in.
  int64_t loads = rt().sceneLoadCount();
  // Waits at most 240 frames. The time scale is 0 all the while, so the loading must not depend on
  // scaled time.
  ASSERT_TRUE(rt().RunUntil([&] { return rt().sceneLoadCount() != loads; }, 60 * 4));
  rt().RunFrames(2);
  // The new scene must run at normal speed, although nobody closed the dialog that had set the
  // scale to 0.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Quilm::GameCtrl::HandleEscapeKey();  // not refused in the new scene
  EXPECT_TRUE(Active(Find("UI/ExitCanvas")));
}

TEST_F(ScreensTest, ThePauseOverlayResumesOnARealPress) {
  ASSERT_TRUE(BootAndShow());
  StartLevel();
  rt().Frame(1.0f / 60);
  Tap(Find("UI/GameCanvas/PauseButton"));
  GameObject* overlay = Find("UI/GameCanvas/PausePanel");
  EXPECT_TRUE(Active(overlay));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The canvas must point to the component of this very overlay, because the second half of the
  // test pauses through gamePause.
  EXPECT_EQ(GameCanvas::instance()->gamePause.get(), overlay->GetComponent<GamePause>());

  // Desktop: the pointer moving onto the overlay does not resume.
  Vector2 centre{540, 960};
  EventSystem::InjectPointerMove(centre);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The game resumes on the press itself, before the finger is lifted.
  EventSystem::InjectPointerDown(centre, 3);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Active(overlay));
  EventSystem::InjectPointerUp(centre, 3);

  // A phone: a finger sliding onto the overlay resumes.
  Application::isMobilePlatform = true;
  // The pointer leaves the centre first, so that the later move back is a real change of place.
  EventSystem::InjectPointerMove({10, 10});
  // Paused by a direct call, so no press is involved and the resume below can only come from the
  // move.
  GameCanvas::instance()->gamePause->SetPause(true);
  rt().Frame(1.0f / 60);
  EventSystem::InjectPointerMove(centre);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// ---- transitions -------------------------------------------------------------------------

TEST_F(ScreensTest, TheRaceEndSwitchesToTheResultsOnlyFromThePlayingCanvas) {
  ASSERT_TRUE(BootAndShow());
  int stops = 0;
  EventToken t = UIManager::OnMusicStop.Subscribe([&] { ++stops; });
  GameObject* end = Find("UI/EndCanvas");
  ui().GameToEndCanvas();  // still on the start screen: nothing at all
  EXPECT_FALSE(Active(end));
  EXPECT_TRUE(Active(Find("UI/StartCanvas")));
  EXPECT_EQ(stops, 0);

  StartLevel();
  ui().GameToEndCanvas();
  // The second call finds the playing canvas already left, so OnMusicStop is not raised again.
  ui().GameToEndCanvas();
  EXPECT_TRUE(Active(end));
  EXPECT_FALSE(Active(Find("UI/GameCanvas")));
  EXPECT_EQ(stops, 1);
  // The handlers stay active and can still be found; what the race end hides is the name text of
  // each.
  for (PlayerCanvasHandler* tag : Runtime::FindObjectsOfType<PlayerCanvasHandler>())
    EXPECT_FALSE(Active(tag->playerNickText->gameObject()));
  UIManager::OnMusicStop.Unsubscribe(t);
}

TEST_F(ScreensTest, EveryTransitionSwitchesItsAuthoredCanvases) {
  ASSERT_TRUE(BootAndShow());
  UIManager& m = ui();
  // The lookup goes through Find, so a misspelt or missing canvas fails the test and is not taken
  // for a hidden one.
  auto on = [&](const char* name) { return Active(Find(std::string("UI/") + name)); };
  m.StartToShopCanvas();
  EXPECT_TRUE(on("ShopCanvas"));
  Tap(Find("UI/ShopCanvas/TopBar/Close"));  // the shop's way back
  EXPECT_TRUE(on("StartCanvas"));
  EXPECT_FALSE(on("ShopCanvas"));
  StartLevel();
  m.GameToReviveCanvas();
  EXPECT_TRUE(on("ReviveCanvas"));
  EXPECT_FALSE(on("GameCanvas"));
  m.ReviveToGameCanvas();
  EXPECT_TRUE(on("GameCanvas"));
  // The revive screen is opened a second time because each way out of it, back to the game and on
  // to the results, needs it in front.
  m.GameToReviveCanvas();
  m.ReviveToEndCanvas();
  EXPECT_TRUE(on("EndCanvas"));
  m.ReviveToEndCanvas();  // the revive offer is gone: nothing
  EXPECT_TRUE(on("EndCanvas"));
  m.EndToBonusCanvas();
  EXPECT_TRUE(on("PreBonusCanvas"));
  m.BonusToSkinCanvas();
  EXPECT_TRUE(on("SkinProgressCanvas"));
  m.SkinToLoadingCanvas();
  EXPECT_TRUE(on("LoadingCanvas"));
  EXPECT_FALSE(on("SkinProgressCanvas"));
  // The toggles take a canvas on or off by their argument, unlike the transitions above, which
  // leave one canvas for another.
  m.FirstToPlaneCanvasToggle(true);
  EXPECT_TRUE(on("FirstToPlaneCanvas"));
  m.FirstToPlaneCanvasToggle(false);
  EXPECT_FALSE(on("FirstToPlaneCanvas"));
  m.AddSpeedCanvasToggle(true);
  EXPECT_TRUE(on("AddSpeedCanvas"));

  EXPECT_FALSE(m.openStandings);
  UIManager::OnPlayerEliminated.Raise();
  EXPECT_TRUE(m.openStandings);
}

TEST_F(ScreensTest, FloatingTipsRiseFadeAndGoWhileTheTemplateStays) {
  ASSERT_TRUE(BootAndShow());
  // The number is how long a tip stands before it rises and fades: 0.5 s for the first and 1 s for
  // the second, so the two go at different times.
  ui().ShowFloatTip("one", 0.5f);
  ui().ShowFloatTip("two", 1.0f);
  rt().Frame(1.0f / 60);
  auto tips = [] {
    int n = 0;
    // Adds one for each active tip that has a text. The hidden template is not found by a search
    // without the inactive objects.
    for (FloatTip* t : Runtime::FindObjectsOfType<FloatTip>()) n += t->txt && !t->txt->text.empty();
    return n;
  };
  EXPECT_EQ(tips(), 2);
  rt().RunFrames(45);  // 0.77 s: the first rises and fades, the second waits
  EXPECT_EQ(tips(), 2);
  // Starts at full opacity, so the minimum ends as the alpha of the tip that is fading.
  float lowest = 1;
  for (FloatTip* t : Runtime::FindObjectsOfType<FloatTip>()) {
    EXPECT_EQ(t->tipCanvas->gameObject(), t->gameObject());  // each clone fades itself
    lowest = std::min(lowest, t->tipCanvas->alpha);
  }
  // About 0.27 s into its fade the first tip must be roughly half transparent; the wide range
  // leaves room for frame rounding.
  EXPECT_LT(lowest, 0.7f);
  EXPECT_GT(lowest, 0.3f);
  rt().RunFrames(30);  // 1.27 s
  EXPECT_EQ(tips(), 1);
  rt().RunFrames(30);  // 1.77 s
  EXPECT_EQ(tips(), 0);
  EXPECT_EQ(Runtime::FindObjectsOfType<FloatTip>(true).size(), 1u);  // the template
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Two fingers down, then a third: the diagnostics gesture.
void ThreeFingers(Runtime& rt) {
  // A new input frame is begun before each group of events, so the presses belong to the frame
  // that runs after them. The third finger comes one frame later than the first two.
  Input::BeginFrame();
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f));
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 2, 0.4f, 0.2f));
  rt.Frame(1.0f / 60);
  Input::BeginFrame();
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 0.6f, 0.2f));
  rt.Frame(1.0f / 60);
  Input::BeginFrame();
  // All three fingers are lifted so that the next call starts from none; the test repeats the
  // gesture to close the tools again.
  for (SDL_FingerID id : {1, 2, 3}) Input::HandleSdlEvent(Finger(SDL_FINGERUP, id, 0.2f, 0.2f));
  rt.Frame(1.0f / 60);
}

TEST_F(ScreensTest, TheDiagnosticsGestureWorksOnlyInARunStartedWithDebug) {
  ASSERT_TRUE(BootAndShow());
  EXPECT_FALSE(GameManager::IsDebug());  // authored on, but no --debug
  ThreeFingers(rt());
  EXPECT_FALSE(Active(Find("UI/TestToolCanvas")));

  SimulateRestart();
  // Allowed after the restart and before the boot, in the place where a run started with --debug
  // would have it.
  GameManager::AllowDebug(true);
  ASSERT_TRUE(BootAndShow());
  EXPECT_TRUE(GameManager::IsDebug());
  ThreeFingers(rt());
  EXPECT_TRUE(Active(Find("UI/TestToolCanvas")));
  ThreeFingers(rt());
  EXPECT_FALSE(Active(Find("UI/TestToolCanvas")));
}

}  // namespace
