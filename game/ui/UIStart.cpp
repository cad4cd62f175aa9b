/*
 * Starts a level once, from whichever control comes first: a tap, the played offer video and the
 * countdown all end in UIStart::StartGame, where started_ turns later calls away. Awake reads
 * whether this is a bonus level and picks the ad name and button label from that. The countdown
 * runs as a coroutine, starts the level and then destroys its own object.
 */
#include "game/ui/UIStart.h"

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/TJ.h"
#include "game/ui/LevelCaption.h"
#include "game/ui/LocalizerExtention.h"
#include "game/util/TextTables.h"
#include "game/ui/UIManager.h"

namespace Zelvan::UI {

using Translation::LocalizerExtention;

void UIStart::Awake() {
  instance_ = this;
  bonus_ = SceneManagement::LevelLoader::IsBonusScene();
  LocalizerExtention::Text(levelText.get(), LevelCaption::Caption());
  adName_ = bonus_ ? kSpeedOfferAd : kBrickOfferAd;
  LocalizerExtention::Text(txtRvButton.get(), bonus_ ? ML::start::speedBoost : ML::start::addBricks);
  // Readiness is asked once, here: with no video ready at this moment the offer button stays
  // hidden.
  if (Engine::GameObject* b = btnRvButton.get()) b->SetActive(Quilm::AD::IsVideoReady(adName_, true));
  TJ::StageReset();
}

void UIStart::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void UIStart::ActivateCounter() {
  if (started_) return;
  Fx::Taptic::Light();
  StartGame();
}

void UIStart::StartGame() {
  if (started_) return;  // a second tap, or a tap while the offer's video plays
  // Set before the calls below, so anything they trigger that comes back here finds the level
  // already started.
  started_ = true;
  if (UIManager* ui = UIManager::instance()) ui->StartToGameCanvas();
  Core::GameManager::StartGame();
}

void UIStart::OnClick_RvButton() {
  if (started_) return;
  Fx::Taptic::Light();
  // The video can outlast this screen; the weak handle then reads as null and the callback does
  // nothing.
  Engine::Handle<UIStart> self = this;
  Quilm::AD::OpenVideo(adName_, [self] {
    if (UIStart* s = self.get()) s->OnOfferPlayed();
  });
}

void UIStart::OnOfferPlayed() {
  if (started_) return;  // the level was started by a tap while the video played: no reward
  // The event and the TJ flag come before StartGame, because StartGame leads to TJ::StageStart
  // through the manager and the flag has to be set by then.
  if (bonus_) {
    OnBoost.Raise();
    TJ::addSpeed = true;
  } else {
    OnAddBricks.Raise();
    TJ::addBrick = true;
  }
  StartGame();
}

void UICounter::OnEnable() {
  shown_ = from;
  LocalizerExtention::Text(counterText ? counterText.get() : GetComponent<Engine::Text>(), std::to_string(shown_));
  StartCoroutine(Run());
}

Engine::Routine UICounter::Run() {
  // With from at 3 and one-second steps the text shows 3, 2, 1, 0, and Done follows the 0 at once,
  // after three seconds. A from of zero or less goes straight to Done. The wait is in real time,
  // so a paused game does not hold it.
  for (int i = 0; i < from; ++i) {
    co_await Engine::WaitForSecondsRealtime(stepSeconds);
    DecreaseCounter();
  }
  Done();
}

void UICounter::DecreaseCounter() {
  --shown_;
  LocalizerExtention::Text(counterText ? counterText.get() : GetComponent<Engine::Text>(), std::to_string(shown_));
}

void UICounter::Done() {
  // Through the start controls when they are there, so the level still starts once.
  if (UIStart* start = UIStart::instance()) start->StartGame();
  else Core::GameManager::StartGame();
  Engine::Runtime::Destroy(gameObject());
}

}  // namespace Zelvan::UI
