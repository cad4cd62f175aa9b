#pragma once
// An older results panel that holds the won and the lost widgets together. The
// race end opens the two panel handlers instead; this one is kept working for
// screens built on it. It differs from them in three points: its videos go through
// the older ad integration (placements "End_Level_Winnings" and "Skip_Level", the
// reward and video-ended events subscribed for one video), its first-place pay is
// trunc(max(1, lastIndex) / d x trunc(pay x level / 3 x 0.5 + pay)), and it can wait
// 2 s and switch from the results to the skin progress.
#include "engine/ui/Graphic.h"
#include "game/level_end/EndingObjectHandler.h"

namespace Zelvan::UI {

class UIEnd : public EndingObjectHandler {
 public:
  static constexpr const char* kTypeName = "Zelvan.UI.UIEnd";
  static constexpr const char* EndLevelWinnings = "End_Level_Winnings";
  static constexpr const char* SkipLevel = "Skip_Level";
  static constexpr float SkinProgressDelaySeconds = 2.0f;

  Engine::Handle<Engine::Text> endText, wowText, levelText;
  Engine::Handle<Engine::GameObject> winBanner, failBanner;
  Engine::Handle<Engine::Image> sun;
  Engine::Color winColor{1.0f, 0.82f, 0.3f, 1}, failColor{0.55f, 0.6f, 0.75f, 1};
  Engine::Handle<Engine::GameObject> winCollectButton, winNoThanksButton, loseCollectButton, loseSkipButton,
      loseNoThanksButton;
  Engine::Handle<Engine::Text> winCollectText, loseCollectText;

  // trunc(max(1, lastIndex) / d x trunc(pay x level / 3 x 0.5 + pay)), in integers.
  static int OlderFirstPlacePay(int basePay, int level, int lastIndex, int variant);

  void SetTexts(bool succesfull, const Standings& standings, int playerIndex) override;
  void OnCollect();
  void OnSkip();
  void OnNoThanks();
  // Waits 2 s and switches from the results to the skin progress (the next level
  // while that screen is empty).
  void OpenSkinProgressLater();

  bool waitingForVideo() const { return waiting_ != Waiting::None; }
  void OnDisable() override;

 protected:
  int PlaceOnePay(int basePay) const override;
  void CollectButtons(std::vector<Engine::Selectable*>& out) const override;

 private:
  enum class Waiting { None, Collect, Skip };
  void WaitFor(Waiting what, const char* placement);
  void StopWaiting();
  void OnRewarded();
  void OnVideoEnded();
  Engine::Routine SkinProgressAfter(float seconds);

  Waiting waiting_ = Waiting::None;
  bool won_ = false;
};

}  // namespace Zelvan::UI
