#pragma once
// The local channel's ads, shown in the window: a rewarded video is a full-screen
// panel with a countdown and a close button (closing before the end reports Failed,
// after it Success), an interstitial a panel with a close button, the banner a strip
// at the bottom, and native views (cross-promotion area, message block) plain boxes
// where the game asked for them. One application-wide canvas above every game canvas,
// kept across scene loads, built in code so headless runs can press its buttons.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/publisher/ChannelSdk.h"

namespace Quilm {

class LocalAdCanvas : public Engine::Behaviour {
 public:
  static constexpr int kSortingOrder = 32000;
  using Answer = std::function<void(ADResult, const ADParam&)>;

  // The canvas, made on first use.
  static LocalAdCanvas& Get();

  // failing: the panel says the ad could not load and answers Failed shortly after
  // (or at once when closed).
  void ShowVideo(const std::string& name, float seconds, int ecpm, bool failing, Answer answer);
  void ShowPlaque(const std::string& name, bool failing, Answer answer);
  void ShowBanner(float heightCanvasUnits);
  void HideBanner();
  // A rectangle in screen pixels from the top left.
  void ShowNative(const std::string& name, float x, float y, float width, float height);
  void HideNative(const std::string& name);

  bool videoShowing() const;
  bool plaqueShowing() const;
  bool bannerShowing() const;
  bool nativeShowing(const std::string& name) const;
  Engine::GameObject* videoCloseButton() const;
  Engine::GameObject* plaqueCloseButton() const;
  Engine::GameObject* banner() const { return banner_.get(); }
  float videoSecondsLeft() const { return videoLeft_; }
  const std::string& countdownText() const;

  static constexpr float kFailAfterSeconds = 1.0f;  // real seconds a failing ad is on screen

  void Update() override;

 private:
  struct Panel {
    Engine::Handle<Engine::GameObject> root, close;
    Engine::Handle<Engine::Text> title, status;
    std::string name;
    Answer answer;
    bool failing = false;
    float failIn = 0;
  };
  void Build();
  Panel MakePanel(const char* objectName, Engine::Color background);
  void Finish(Panel& panel, ADResult result, const ADParam& param);
  void CloseVideo();
  void ClosePlaque();

  Panel video_, plaque_;
  float videoLeft_ = 0;
  int videoEcpm_ = 0;
  int shownSeconds_ = -1;
  Engine::Handle<Engine::GameObject> banner_;
  std::map<std::string, Engine::Handle<Engine::GameObject>> natives_;
  static inline Engine::Handle<LocalAdCanvas> instance_;
};

}  // namespace Quilm
