#pragma once
// The start screen's controls: a tap starts the level, the offer button starts it
// after a rewarded video with five extra bricks (the speed boost in the bonus
// level). A level starts once, however many controls are pressed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Zelvan::UI {

class UIStart : public Engine::Behaviour {
 public:
  static constexpr const char* kBrickOfferAd = "dj_tqvn";
  static constexpr const char* kSpeedOfferAd = "buff_tqvn";
  static inline Engine::Event<> OnBoost;
  static inline Engine::Event<> OnAddBricks;

  Engine::Handle<Engine::Text> levelText;
  Engine::Handle<Engine::Text> txtRvButton;
  Engine::Handle<Engine::GameObject> btnRvButton;

  static UIStart* instance() { return instance_.get(); }
  const std::string& offerAdName() const { return adName_; }
  bool started() const { return started_; }

  void ActivateCounter();
  void StartGame();
  void OnClick_RvButton();

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnOfferPlayed();
  static inline Engine::Handle<UIStart> instance_;
  std::string adName_;
  bool started_ = false;
  bool bonus_ = false;
};

// The countdown text: DecreaseCounter lowers the shown number each step, Done starts
// the level and removes the countdown. The steps come from its authored timing.
class UICounter : public Engine::Behaviour {
 public:
  int from = 3;
  float stepSeconds = 1;  // real time
  Engine::Handle<Engine::Text> counterText;

  void DecreaseCounter();
  void Done();
  void OnEnable() override;

 private:
  Engine::Routine Run();
  int shown_ = 0;
};

}  // namespace Zelvan::UI
