#include "app/Autoplay.h"

#include <fstream>

#include "app/AutoplayScreen.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/bricks/Arena.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/WinLoseController.h"
#include "game/publisher/LocalAdCanvas.h"

namespace App {

using Zelvan::Controllers::UI::WinLoseController;
using Zelvan::Core::GameManager;
using Zelvan::Save::SaveSystem;

namespace {

constexpr int kTapFinger = 8;

bool IsPlayable(const Engine::Scene* s) {
  return s && ((s->buildIndex() >= 1 && s->buildIndex() <= 3) || s->name() == "BonusScene");
}

// The start screen's tap area; the results screen's buttons, by preference: collect
// (shown while a video is ready), else no thanks (shown after its delay). The bot never
// skips a level, so the saved level stays the count of wins.
constexpr const char* kStartTap = "UI/StartCanvas/TapArea";
constexpr const char* kResultsButtons[] = {
    "UI/EndCanvas/NormalPanel/WinPanel/CollectButton", "UI/EndCanvas/NormalPanel/LossPanel/CollectButton",
    "UI/EndCanvas/NormalPanel/WinPanel/NoThanksButton", "UI/EndCanvas/NormalPanel/LossPanel/NoThanksButton"};
// The channel's simulated ads over the results: an interstitial is closed at once, a
// rewarded video once its countdown has run out (closing it early pays nothing).
constexpr const char* kPlaqueClose = "LocalChannelAds/Plaque/Close";
constexpr const char* kVideoClose = "LocalChannelAds/Video/Close";

// A button the event system would act on: shown and interactable.
bool IsLive(const std::string& path) {
  Engine::GameObject* go = FindShown(path);
  auto* b = go ? go->GetComponent<Engine::Button>() : nullptr;
  return b && b->IsInteractable();
}

}  // namespace

Autoplay::Autoplay(const Options& o) : options_(o), bot_(o.autoplaySkill, o.seed) {
  // The race end ranks the characters, advances the saved level after a win and
  // opens the results screen; the bot waits for that screen and taps on through it.
  levelFinish_ = WinLoseController::OnLevelFinish.Subscribe([this](bool won) { OnLevelFinished(won); });
  playable_ = GameManager::Playable.Subscribe([this] {
    if (phase_ != Phase::StartScreen) return;
    phase_ = Phase::Playing;
    phaseTime_ = 0;
    levelStartTime_ = Engine::Time::timeAsDouble();
    levelStartFrame_ = Engine::Time::frameCount();
    levelStartWall_ = std::chrono::steady_clock::now();
    report_.Begin(&bot_);
    stuckSeen_ = 0;
  });
}

Autoplay::~Autoplay() {
  WinLoseController::OnLevelFinish.Unsubscribe(levelFinish_);
  GameManager::Playable.Unsubscribe(playable_);
}

bool Autoplay::TapNamed(const char* path) { return TapShown(FindShown(path), kTapFinger); }

void Autoplay::BeginLevel() {
  bot_ = AutoplayBot(options_.autoplaySkill, options_.seed + static_cast<uint32_t>(finished_) * 7919u);
  phase_ = Phase::StartScreen;
  phaseTime_ = 0;
  shopper_.Reset();
  facts_ = {};
  facts_.levelNumber = SaveSystem::Level();
  facts_.runIndex = finished_ + 1;
  facts_.seed = options_.seed;
  if (Arena* a = Engine::Runtime::FindObjectOfType<Arena>()) {
    facts_.arena = a->gameObject()->name();
    if (size_t clone = facts_.arena.find("(Clone)"); clone != std::string::npos) facts_.arena.resize(clone);
  }
}

void Autoplay::OnLevelFinished(bool success) {
  if (phase_ != Phase::Playing) return;
  success_ = success;
  EndLevel(success ? "win" : "lose");
}

void Autoplay::EndLevel(const std::string& result) {
  bot_.Release();
  facts_.result = result;
  facts_.bought = shopper_.bought();
  report_.Refresh();
  report_.Rank(facts_.place, facts_.winner, result != "stuck");
  facts_.gameSeconds = Engine::Time::timeAsDouble() - levelStartTime_;
  facts_.frames = Engine::Time::frameCount() - levelStartFrame_;
  facts_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStartWall_).count();
  const std::string line = report_.Line(facts_);
  if (!options_.reportPath.empty()) {
    std::ofstream out(options_.reportPath, std::ios::app);
    out << line << '\n';
    if (!out) Engine::Log::Error(Engine::Cat("Autoplay: cannot write the report ", options_.reportPath));
  }
  if (result == "stuck")
    Engine::Log::Warning(Engine::Cat("Autoplay level ", facts_.runIndex, " ran out of time: ", report_.Whereabouts()));
  Engine::Log::Info(Engine::Cat("Autoplay level ", facts_.runIndex, " (", facts_.arena, "): ", result, ", place ",
                                facts_.place, ", ", facts_.gameSeconds, " s"));
  ++finished_;
  noResultsScreen_ = result == "stuck";
  tappedResult_ = false;
  triedCollect_ = false;
  phase_ = Phase::Results;
  phaseTime_ = 0;
  if (options_.levels && finished_ >= *options_.levels) Engine::Application::Quit();
}

void Autoplay::TapThroughResults() {
  if (FindShown(kPlaqueClose)) {
    TapNamed(kPlaqueClose);
    return;
  }
  if (FindShown(kVideoClose)) {
    if (Quilm::LocalAdCanvas::Get().videoSecondsLeft() <= 0) TapNamed(kVideoClose);
    return;
  }
  // Once no thanks is tapped (or the video has paid) every button is dead and the
  // payout leads on by itself.
  if (!tappedResult_)
    for (const char* path : kResultsButtons) {
      const bool collect = std::string(path).find("Collect") != std::string::npos;
      // A collect whose video failed brings the buttons back: no thanks then pays.
      if (collect && triedCollect_) continue;
      if (IsLive(path) && TapNamed(path)) {
        triedCollect_ = triedCollect_ || collect;
        tappedResult_ = !collect;
        return;
      }
    }
  // No results screen (a stuck level): go on as its Continue button does. A level
  // the race end finished waits for its screen, within reason.
  const float wait = noResultsScreen_ ? TapDelaySeconds * 2 : ResultsWaitSeconds;
  if (phaseTime_ > wait) {
    if (!noResultsScreen_) Engine::Log::Warning("Autoplay: no results screen to tap; loading the next level");
    phase_ = Phase::Leaving;
    GameManager::LoadNextScene();
  }
}

void Autoplay::AfterFrame() {
  if (Engine::Application::quitRequested()) return;
  Engine::Runtime& rt = Engine::Runtime::Get();
  Engine::Scene* active = Engine::SceneManager::GetActiveScene();
  const float dt = Engine::Time::deltaTime();
  phaseTime_ += dt;
  if (rt.sceneLoadCount() != sceneLoad_) {
    sceneLoad_ = rt.sceneLoadCount();
    bot_.Release();
    if (phase_ == Phase::Playing) EndLevel("lose");  // left the level without an end (should not happen)
    phase_ = Phase::Loading;
    if (IsPlayable(active)) BeginLevel();
  }
  switch (phase_) {
    case Phase::Loading:
    case Phase::Leaving: return;
    case Phase::StartScreen:
      if (phaseTime_ < TapDelaySeconds) return;
      if (shopper_.Update(dt)) return;  // the shop first, when the balance buys something
      if (TapNamed(kStartTap)) return;  // Playable follows
      // A build without a start screen starts the level as --start does.
      if (!FindShown("UI/StartCanvas") && phaseTime_ > TapDelaySeconds * 2) GameManager::StartGame();
      return;
    case Phase::Playing:
      bot_.Update(dt);
      report_.Update(dt, phaseTime_);
      if (report_.stuckCount() > stuckSeen_) {
        stuckSeen_ = report_.stuckCount();
        Engine::Log::Info(Engine::Cat("Autoplay: a character is stuck; ", report_.Whereabouts()));
      }
      if (phaseTime_ > LevelLimitSeconds) {
        ++stuckLevels_;
        success_ = false;
        EndLevel("stuck");
      }
      return;
    case Phase::Results:
      if (phaseTime_ >= TapDelaySeconds) TapThroughResults();
      return;
  }
}

}  // namespace App
